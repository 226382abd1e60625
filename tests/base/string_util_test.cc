/*
 * Tests the string helpers: printf-style formatting into new, cleared or appended strings, with a
 * size cap; UTF-8/UTF-16 conversion in both directions, where invalid input empties the whole
 * result; ANSI conversion; ASCII-only lowercasing; and strict decimal parsing. Lengths are chosen
 * around the 1024-character stack buffer and the conversion chunk sizes.
 */
#include "base/util/string_util.h"

#include <limits.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace velt {
namespace {

// 32 MiB: output of exactly this many characters comes back empty, and one fewer is still
// formatted.
constexpr size_t kFormatLimit = 32 * 1024 * 1024;

TEST(StringPrintfTest, NarrowLengthsAroundTheStackBuffer) {
  // 1023 fits the stack buffer with its terminator; 1024 and more go through the heap.
  for (size_t length : {0u, 1u, 1023u, 1024u, 1025u, 2047u, 2048u, 5000u, 100000u}) {
    SCOPED_TRACE(length);
    std::string text(length, 'x');
    // A different last character means output cut short by one still fails the comparison.
    if (length) text.back() = 'y';
    std::string result = StringPrintf("%s", text.c_str());
    EXPECT_EQ(text, result);
  }
}

TEST(StringPrintfTest, WideLengthsAroundTheStackBuffer) {
  for (size_t length : {0u, 1023u, 1024u, 4097u, 70000u}) {
    SCOPED_TRACE(length);
    // U+4E2D is not ASCII, so the wide path is tested with characters outside one byte.
    std::wstring text(length, L'\x4E2D');
    EXPECT_EQ(text, StringPrintfW(L"%s", text.c_str()));
  }
}

TEST(StringPrintfTest, WidePercentSTakesAWideString) {
  // In the wide functions, %s takes a wide string; %I64d is the Microsoft 64-bit specifier.
  EXPECT_EQ(L"tessaly_log.txt", StringPrintfW(L"%s%s.txt", L"tessaly", L"_log"));
  EXPECT_EQ(L"n=42 \x4E2D", StringPrintfW(L"n=%d %s", 42, L"\x4E2D"));
  EXPECT_EQ("a=1 b=xyz", StringPrintf("a=%d b=%s", 1, "xyz"));
  EXPECT_EQ("12345678901", StringPrintf("%I64d", 12345678901LL));
}

TEST(StringPrintfTest, IntoClearsAndAppendKeeps) {
  std::string narrow = "old";
  EXPECT_EQ("new 1", StringPrintfInto(narrow, "new %d", 1));
  EXPECT_EQ("new 1", narrow);
  std::wstring wide = L"old";
  EXPECT_EQ(L"w 2", StringPrintfIntoW(wide, L"w %d", 2));
  std::string appended = "head:";
  AppendPrintf(appended, "%s-%d", "tail", 3);
  EXPECT_EQ("head:tail-3", appended);
}

TEST(StringPrintfTest, TextBeyondTheLimitGivesNothing) {
  std::string huge(kFormatLimit, 'h');
  std::string target = "kept";
  // Output that is too long leaves the target as it was in AppendPrintf, and gives an empty string
  // from StringPrintf and StringPrintfInto.
  AppendPrintf(target, "%s", huge.c_str());
  EXPECT_EQ("kept", target);
  EXPECT_TRUE(StringPrintf("%s", huge.c_str()).empty());
  std::string into = "old";
  EXPECT_TRUE(StringPrintfInto(into, "%s", huge.c_str()).empty());

  std::wstring wide_huge(kFormatLimit, L'h');
  EXPECT_TRUE(StringPrintfW(L"%s", wide_huge.c_str()).empty());
}

TEST(StringPrintfTest, JustBelowTheLimitIsFormatted) {
  std::string big(kFormatLimit - 1, 'b');
  EXPECT_EQ(big.size(), StringPrintf("%s", big.c_str()).size());
}

struct Utf8Case {
  const char* name;
  std::string utf8;
  std::wstring utf16;
};

TEST(UTF8ToUTF16Test, Table) {
  // Every malformed sequence, even after valid text such as "abc", gives an empty result rather
  // than a partial one. An embedded NUL is kept because the length comes from std::string.
  const Utf8Case cases[] = {
      {"empty", "", L""},
      {"ascii", "abc", L"abc"},
      {"two-byte", "\xC3\xA9", L"\x00E9"},
      {"three-byte", "\xE4\xB8\xAD", L"\x4E2D"},
      {"four-byte pair", "\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
      {"highest code point", "\xF4\x8F\xBF\xBF", L"\xDBFF\xDFFF"},
      {"cut off at the end", "abc\xC3", L""},
      {"encoded surrogate", "\xED\xA0\x80", L""},
      {"overlong two-byte", "\xC0\x80", L""},
      {"overlong three-byte", "\xE0\x80\x80", L""},
      {"overlong four-byte", "\xF0\x80\x80\x80", L""},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", L""},
      {"lead F5", "\xF5\x80\x80\x80", L""},
      {"lone continuation", "a\x80" "b", L""},
      {"bad continuation", "\xE4\x41\xAD", L""},
      {"embedded nul", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.utf16, UTF8ToUTF16(c.utf8));
    // Both overloads must agree: one takes the std::string, the other a pointer and a length.
    EXPECT_EQ(c.utf16, UTF8ToUTF16(c.utf8.data(), c.utf8.size()));
  }
}

TEST(UTF8ToUTF16Test, PairAcrossChunkBorderAndErrorLate) {
  // 4095 units, then a pair that does not fit the first 4096-unit chunk.
  std::string utf8(4095, 'a');
  // 4095 'a's plus the two-unit pair make 4097 units, so the pair straddles the 4096-unit border.
  utf8 += "\xF0\x9F\x98\x80";
  utf8 += std::string(10000, 'b');
  std::wstring expected(4095, L'a');
  expected += L"\xD83D\xDE00";
  expected += std::wstring(10000, L'b');
  EXPECT_EQ(expected, UTF8ToUTF16(utf8));
  // An error after several full chunks still empties the whole result.
  utf8 += "\xC3";
  EXPECT_TRUE(UTF8ToUTF16(utf8).empty());
}

struct Utf16Case {
  const char* name;
  std::wstring utf16;
  std::string utf8;
};

TEST(UTF16ToUTF8Test, Table) {
  const Utf16Case cases[] = {
      {"empty", L"", ""},
      {"ascii", L"abc", "abc"},
      {"two-byte", L"\x00E9", "\xC3\xA9"},
      {"three-byte", L"\x4E2D", "\xE4\xB8\xAD"},
      {"pair", L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {"lone high then letter", L"\xD800" L"a", "\xED\xA0\x80" "a"},
      {"lone low", L"\xDC00", "\xED\xB0\x80"},
      {"high at the very end", L"a\xD800", ""},
      {"high high low", L"\xD800\xD83D\xDE00", "\xED\xA0\x80\xF0\x9F\x98\x80"},
  };
  for (const Utf16Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.utf8, UTF16ToUTF8(c.utf16));
    EXPECT_EQ(c.utf8, UTF16ToUTF8(c.utf16.data(), c.utf16.size()));
  }
}

TEST(UTF16ToUTF8Test, LongTextRoundTrips) {
  // Three-byte characters do not divide the 8192-byte chunk evenly.
  std::wstring text(10000, L'\x4E2D');
  text += L"\xD83D\xDE00";
  std::string utf8 = UTF16ToUTF8(text);
  // 10000 three-byte characters plus one four-byte pair: 30000 + 4 = 30004 bytes.
  EXPECT_EQ(30004u, utf8.size());
  EXPECT_EQ(text, UTF8ToUTF16(utf8));
}

TEST(UTF16ToAnsiTest, ConvertsAndClears) {
  std::string out = "stale";
  // The output is cleared, not appended to, even for empty input.
  EXPECT_TRUE(UTF16ToAnsi(L"", out));
  EXPECT_TRUE(out.empty());
  out = "stale";
  EXPECT_TRUE(UTF16ToAnsi(L"plain ascii 123", out));
  EXPECT_EQ("plain ascii 123", out);
}

TEST(ToLowerWTest, OnlyAsciiCapitals) {
  // '@', '[', '`' and '{' border the A–Z and a–z ranges and must stay; U+00C4 and U+0130 are
  // capitals outside ASCII and stay too.
  EXPECT_EQ(L"abc xyz @[`{ \x00C4\x0130", ToLowerW(L"ABC xyz @[`{ \x00C4\x0130"));
}

struct ParseCase {
  const char* text;
  int value;
  bool ok;
};

// Any text other than an optional sign and digits fails. Trailing text leaves the parsed prefix in
// value, while leading text or a bare sign leaves 0. Overflow fails with value set to INT_MAX or
// INT_MIN.
const ParseCase kParseCases[] = {
    {"", 0, false},
    {"0", 0, true},
    {"+7", 7, true},
    {"-7", -7, true},
    {" 12", 12, false},
    {"12 ", 12, false},
    {"12a", 12, false},
    {"a12", 0, false},
    {"-", 0, false},
    {"+", 0, false},
    {"2147483647", INT_MAX, true},
    {"2147483648", INT_MAX, false},
    {"99999999999", INT_MAX, false},
    {"-2147483648", INT_MIN, true},
    {"-2147483649", INT_MIN, false},
    {"007", 7, true},
};

TEST(ParseDecimalIntTest, NarrowTable) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.text);
    // The 12345 start shows that value is overwritten even on failure, since every row expects
    // something else.
    int value = 12345;
    std::string text(c.text);
    EXPECT_EQ(c.ok, ParseDecimalInt(text.data(), text.data() + text.size(), &value));
    EXPECT_EQ(c.value, value);
  }
}

TEST(ParseDecimalIntTest, WideTable) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.text);
    int value = 12345;
    std::string narrow(c.text);
    // Every table text is ASCII, so widening it character by character is exact.
    std::wstring text(narrow.begin(), narrow.end());
    EXPECT_EQ(c.ok, ParseDecimalIntW(text, &value));
    EXPECT_EQ(c.value, value);
  }
}

}  // namespace
}  // namespace velt
