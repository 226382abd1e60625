/*
 * Checks how CmdLineArgs splits a wide command line into arguments that can be iterated and
 * indexed. Only a quote that opens an argument starts a quoted run; that run ends at a quote
 * followed by whitespace or the end of the line. Quotes elsewhere stay literal, an empty quoted
 * argument is dropped, an unclosed quote runs to the end, tabs, CR and LF separate arguments, and
 * backslashes are plain characters.
 */
#include "base/util/cmd_line_args.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

std::vector<std::wstring> Split(const wchar_t* text) {
  velt::CmdLineArgs args(text);
  return std::vector<std::wstring>(args.begin(), args.end());
}

struct Case {
  const wchar_t* text;
  std::vector<std::wstring> expected;
};

TEST(CmdLineArgsTest, SplitsLikeTheProgramExpects) {
  const Case cases[] = {
      {L"\"C:\\Program Files\\Tessaly\\tessaly.exe\" /afterupdate=1",
       {L"C:\\Program Files\\Tessaly\\tessaly.exe", L"/afterupdate=1"}},
      {L"a.exe b\"\"c", {L"a.exe", L"b\"\"c"}},
      {L"a.exe \"\" x", {L"a.exe", L"x"}},
      {L"\"\"", {}},
      {L"a.exe \"b\"c d\" e", {L"a.exe", L"b\"c d", L"e"}},
      {L"a.exe \"open to the end", {L"a.exe", L"open to the end"}},
      {L"  a.exe\t\t/x  \r\n /y  ", {L"a.exe", L"/x", L"/y"}},
      {L"C:\\dir\\ \\\\server\\share\\", {L"C:\\dir\\", L"\\\\server\\share\\"}},
      {L"say\"hi\" /q", {L"say\"hi\"", L"/q"}},
      {L"\"quoted\"", {L"quoted"}},
      {L"   ", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Split(c.text), c.expected) << "command line: " << std::wstring(c.text).size();
}

TEST(CmdLineArgsTest, NullOrEmptyTextGivesNoArguments) {
  EXPECT_TRUE(velt::CmdLineArgs(nullptr).empty());
  EXPECT_TRUE(velt::CmdLineArgs(L"").empty());
}

// The arguments are copies: overwriting the source buffer with 'x' leaves args[0] and args[1]
// unchanged.
TEST(CmdLineArgsTest, ArgumentsLiveInTheirOwnCopy) {
  std::wstring text = L"prog.exe /one";
  velt::CmdLineArgs args(text.c_str());
  text.assign(text.size(), L'x');
  ASSERT_EQ(args.size(), 2u);
  EXPECT_STREQ(args[0], L"prog.exe");
  EXPECT_STREQ(args[1], L"/one");
}

}  // namespace
