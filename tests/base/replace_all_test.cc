/*
 * Checks velt::ReplaceAllInPlace, which rewrites a wide string in place and returns how many
 * matches it replaced. A table covers longer, shorter and same-length replacements, empty find and
 * target strings, case sensitivity, and left-to-right matching without overlap. A long case runs a
 * thousand matches one way and then back.
 */
#include "base/util/replace_all.h"

#include <string>

#include "gtest/gtest.h"

namespace {

struct Case {
  const wchar_t* find;
  const wchar_t* replacement;
  const wchar_t* target;
  const wchar_t* expected;
  int count;
};

TEST(ReplaceAllInPlaceTest, Table) {
  // In the L"aaa" → L"a" row, matches at 0 and 3 become two "a"s and the last 'a' stays, giving
  // "aaa" and a count of 2. In the last row, a count of 3 shows the search resumes after the
  // inserted text rather than inside it.
  const Case cases[] = {
      {L"ab", L"x", L"ababab", L"xxx", 3},
      {L"a", L"bb", L"aXa", L"bbXbb", 2},            // longer replacement
      {L"aa", L"b", L"aaa", L"ba", 1},               // matches do not overlap
      {L"", L"x", L"abc", L"abc", 0},                // empty find
      {L"a", L"x", L"", L"", 0},                     // empty target
      {L"zz", L"yyy", L"abc", L"abc", 0},            // no match, longer replacement
      {L"zz", L"y", L"abc", L"abc", 0},              // no match, shorter replacement
      {L"b", L"", L"abcb", L"ac", 2},                // removal
      {L"ab", L"AB", L"xabyab", L"xAByAB", 2},       // same length
      {L"A", L"a", L"aAa", L"aaa", 1},               // case-sensitive
      {L"%PATH%", L"C:\\Program Files", L"%PATH%\\x\\%PATH%",
       L"C:\\Program Files\\x\\C:\\Program Files", 2},
      {L"aaa", L"a", L"aaaaaaa", L"aaa", 2},
      {L"abc", L"abc", L"abcabc", L"abcabc", 2},
      {L"a", L"aa", L"aaa", L"aaaaaa", 3},           // replacement contains find
  };
  for (const Case& c : cases) {
    std::wstring target = c.target;
    // The find size is printed on failure to tell the table rows apart.
    EXPECT_EQ(velt::ReplaceAllInPlace(c.find, c.replacement, target), c.count)
        << "find size " << std::wstring(c.find).size();
    EXPECT_EQ(target, std::wstring(c.expected));
  }
}

TEST(ReplaceAllInPlaceTest, LongTextWithManyMatches) {
  std::wstring target;
  std::wstring expected;
  for (int i = 0; i < 1000; ++i) {
    target += L"<tag>text";
    expected += L"[much longer tag]text";
  }
  EXPECT_EQ(velt::ReplaceAllInPlace(L"<tag>", L"[much longer tag]", target), 1000);
  EXPECT_EQ(target, expected);
  EXPECT_EQ(velt::ReplaceAllInPlace(L"[much longer tag]", L"<tag>", target), 1000);
  // Going back restores the original length: 1000 × (5 for "<tag>" + 4 for "text") = 9000.
  EXPECT_EQ(target.size(), 9000u);
}

}  // namespace
