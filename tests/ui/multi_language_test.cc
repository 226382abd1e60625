/*
 * Checks how MutiLanSupport turns identifier = text lines into lookups. The fixture writes UTF-8
 * text, optionally behind raw prefix bytes, to one file in a temporary folder and loads it. Other
 * tests feed a global memory block or a list of lines directly. The expectations cover trimming,
 * comments, escaped line breaks, duplicate identifiers, the byte order mark, a failed load, and
 * lines longer than one read piece.
 */
#include "ui/core/multi_language.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ui_test_util.h"

namespace {

using ui::MutiLanSupport;

class LanguageFileTest : public testing::Test {
 protected:
  // The prefix is added as raw bytes ahead of the UTF-8 encoding, so a byte order mark can be
  // written as is. Each call overwrites the same file, and a failed write skips loading.
  bool LoadText(const std::wstring& text, const std::string& prefix = std::string()) {
    const std::wstring path = dir_.File(L"gdstrings.ini");
    if (!ui_test::WriteBytes(path, prefix + ui_test::Utf8(text)))
      return false;
    return table_.LoadStringTable(path);
  }

  ui_test::TempDir dir_;
  MutiLanSupport table_;
};

TEST_F(LanguageFileTest, LinesTable) {
  ASSERT_TRUE(LoadText(
      L"; comment = with equals\r\n"
      L"STRING_OK\t\t=\t确 定  \r\n"
      L"  PADDED   =   inner blanks stay   \n"
      L"WITH_EQUALS = a=b\n"
      L"DOUBLE == text after two\n"
      L"NO_TEXT =\n"
      L"= no identifier\n"
      L"NO_EQUALS\n"
      L"MULTI = first\\r\\nsecond\n"
      L"LATER = one\n"
      L"LATER = two\n"
      L"SEMI;COLON = skipped\n"));
  struct Case {
    const wchar_t* id;
    const wchar_t* text;
  };
  // In order: blanks and tabs around the identifier and the text are trimmed but inner ones stay.
  // A text holding a further = gives nothing, though a doubled = right after the identifier is
  // accepted. Empty text, a missing =, a ; in the identifier and a ; line give nothing. Escaped
  // \r\n becomes a real line break, the later duplicate wins, and lookups are case-sensitive.
  const Case cases[] = {
      {L"STRING_OK", L"确 定"},
      {L"PADDED", L"inner blanks stay"},
      {L"WITH_EQUALS", L""},
      {L"DOUBLE", L"text after two"},
      {L"NO_TEXT", L""},
      {L"NO_EQUALS", L""},
      {L"MULTI", L"first\r\nsecond"},
      {L"LATER", L"two"},
      {L"SEMI;COLON", L""},
      {L"; comment", L""},
      {L"string_ok", L""},
      {L"", L""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.text, table_.GetString(c.id)) << c.id;
  // Five stored entries: STRING_OK, PADDED, DOUBLE, MULTI and LATER, with the duplicate counted
  // once and the empty ones not stored.
  EXPECT_EQ(5u, table_.GetCount());
}

TEST_F(LanguageFileTest, ByteOrderMarkStripped) {
  ASSERT_TRUE(LoadText(L"FIRST = 第一\nSECOND = two\n", "\xEF\xBB\xBF"));
  EXPECT_EQ(L"第一", table_.GetString(L"FIRST"));
  EXPECT_EQ(L"two", table_.GetString(L"SECOND"));
}

TEST_F(LanguageFileTest, MissingFileEmptiesTable) {
  ASSERT_TRUE(LoadText(L"KEY = value\n"));
  EXPECT_EQ(L"value", table_.GetString(L"KEY"));
  // A failed load empties the table rather than keeping the earlier entries.
  EXPECT_FALSE(table_.LoadStringTable(dir_.File(L"missing.ini")));
  EXPECT_EQ(L"", table_.GetString(L"KEY"));
  EXPECT_EQ(0u, table_.GetCount());
}

TEST_F(LanguageFileTest, LongLineCutIntoPieces) {
  // 5000 bytes on one line: the first 4095-byte piece holds the "=", the rest is a line of its
  // own without one.
  std::wstring text = L"LONG = " + std::wstring(5000, L'x') + L"\nNEXT = ok\n";
  ASSERT_TRUE(LoadText(text));
  // 4095 - 7 = 4088 x characters remain after the 7 bytes of "LONG = ".
  EXPECT_EQ(4095u - 7u, table_.GetString(L"LONG").size());
  EXPECT_EQ(L"ok", table_.GetString(L"NEXT"));
}

TEST(LanguageTest, LoadFromMemoryBlock) {
  // The NUL byte between SECOND and THIRD acts as a line end rather than the end of the block, so
  // THIRD is still found, and the ; line is not counted.
  const std::string bytes = "\xEF\xBB\xBF" "FIRST = 一\r\n; NOTE = skipped\r\nSECOND\t= two" +
                            std::string(1, '\0') + "THIRD = 3";
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, bytes.size());
  ASSERT_NE(nullptr, block);
  memcpy(::GlobalLock(block), bytes.data(), bytes.size());
  ::GlobalUnlock(block);
  MutiLanSupport table;
  EXPECT_TRUE(table.LoadStringTableFromMemory(block));
  ::GlobalFree(block);
  EXPECT_EQ(L"一", table.GetString(L"FIRST"));
  EXPECT_EQ(L"two", table.GetString(L"SECOND"));
  EXPECT_EQ(L"3", table.GetString(L"THIRD"));
  EXPECT_EQ(3u, table.GetCount());
  EXPECT_FALSE(table.LoadStringTableFromMemory(nullptr));
}

TEST(LanguageTest, ParseStringTableDirect) {
  MutiLanSupport table;
  // An empty list of lines is reported as a failure.
  EXPECT_FALSE(table.ParseStringTable({}));
  EXPECT_TRUE(table.ParseStringTable({L"A = 1", L"B=2", L"C = x\\ny"}));
  EXPECT_EQ(L"1", table.GetString(L"A"));
  EXPECT_EQ(L"2", table.GetString(L"B"));
  EXPECT_EQ(L"x\ny", table.GetString(L"C"));
  // GetInstance returns one shared object.
  EXPECT_EQ(MutiLanSupport::GetInstance(), MutiLanSupport::GetInstance());
}

}  // namespace
