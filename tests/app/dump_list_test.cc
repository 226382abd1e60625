/*
 * Tests the dump list, a JSON array of dump file names kept in the user-data folder, through
 * Append, Read, Remove and NewestDumpPath. Each test gets its own local app-data folder from
 * ScopedLocalAppData. When a test needs a given starting state, it writes the list text directly
 * with WriteList. Afterwards it checks either the raw file text or the parsed array. The cases
 * cover a first append, a missing list, damaged lists, duplicate entries and entries that are not
 * plain file names.
 */
#include "app/utils/dump_list.h"

#include <gtest/gtest.h>

#include <string>

#include "app_test_util.h"
#include "base/file/file_util.h"

namespace {

class DumpListTest : public ::testing::Test {
 protected:
  // The list is a file named dumplist with no extension; its entries are names relative to the
  // user-data folder, which Dump joins to build full paths.
  std::wstring ListPath() const { return data_.user_data() + L"\\dumplist"; }
  std::wstring Dump(const wchar_t* name) const { return data_.user_data() + L"\\" + name; }

  void WriteList(const std::string& text) {
    GetUserDataDir();
    ASSERT_GE(velt::WriteWholeFile(ListPath(), text), 0);
  }
  std::string ListText() const {
    std::string text;
    // The result of the read is ignored; the test compares only the text left in the string.
    velt::ReadWholeFile(ListPath(), text);
    return text;
  }

  app_test::ScopedLocalAppData data_;
};

TEST_F(DumpListTest, FirstCrashCreatesAOneElementStyledList) {
  ASSERT_TRUE(DumpList::Append({Dump(L"20261214_101500.dmp")}));
  // The first append writes a styled array, tab-indented with one entry per line and a final
  // newline. It holds only the file name, not the full path passed in.
  EXPECT_EQ("[\n\t\"20261214_101500.dmp\"\n]\n", ListText());
  ASSERT_TRUE(DumpList::Append({Dump(L"20261214_101600.dmp")}));
  Json::Value list;
  ASSERT_TRUE(DumpList::Read(list));
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ("20261214_101600.dmp", list[1].asString());
  // NewestDumpPath takes the last array entry and joins it to the user-data folder.
  EXPECT_EQ(Dump(L"20261214_101600.dmp"), DumpList::NewestDumpPath());
}

TEST_F(DumpListTest, MissingListReadsAsEmpty) {
  Json::Value list;
  EXPECT_TRUE(DumpList::Read(list));
  EXPECT_TRUE(list.isNull());
  // Remove on a missing list returns false, and the check below shows it creates no list file.
  EXPECT_FALSE(DumpList::Remove(Dump(L"a.dmp")));
  EXPECT_EQ(L"", DumpList::NewestDumpPath());
  EXPECT_FALSE(app_test::FileExists(ListPath()));
}

// A damaged list used to be deleted and the crash that found it lost; it is replaced by a fresh
// list that holds the new dump.
TEST_F(DumpListTest, DamagedListIsReplacedByOneWithTheNewDump) {
  for (const char* damaged : {"{\"a\": 1}", "[\"x.dmp\"", "42", "\"x.dmp\""}) {
    SCOPED_TRACE(damaged);
    WriteList(damaged);
    Json::Value list;
    // Each damaged form fails to read: an object, an unclosed array, a number and a bare string.
    // The failed read also deletes the file.
    EXPECT_FALSE(DumpList::Read(list));
    EXPECT_FALSE(app_test::FileExists(ListPath()));

    WriteList(damaged);
    // Append over a damaged list succeeds and leaves a list holding only the new dump.
    ASSERT_TRUE(DumpList::Append({Dump(L"20261214_101700.dmp")}));
    ASSERT_TRUE(DumpList::Read(list));
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ("20261214_101700.dmp", list[0].asString());
  }
}

TEST_F(DumpListTest, RemoveTakesTheFirstMatchOnlyAndRewritesUnmatched) {
  WriteList("[\"a.dmp\", \"b.dmp\", \"a.dmp\", 7]");
  // Only the first a.dmp is dropped, so the second a.dmp and the number 7 stay, leaving three
  // entries in order.
  ASSERT_TRUE(DumpList::Remove(Dump(L"a.dmp")));
  Json::Value list;
  ASSERT_TRUE(DumpList::Read(list));
  ASSERT_EQ(3u, list.size());
  EXPECT_EQ("b.dmp", list[0].asString());
  EXPECT_EQ("a.dmp", list[1].asString());

  // A name that matches nothing still returns true and keeps all three entries.
  EXPECT_TRUE(DumpList::Remove(Dump(L"other.dmp")));
  ASSERT_TRUE(DumpList::Read(list));
  EXPECT_EQ(3u, list.size());

  WriteList("[]");
  // An empty array returns false, as a missing list does.
  EXPECT_FALSE(DumpList::Remove(Dump(L"a.dmp")));
}

// The newest entry is joined to the user-data folder and packed: only a plain file name counts.
TEST_F(DumpListTest, NewestEntryMustBeAPlainFileName) {
  const struct {
    const char* list;
    std::wstring expected;
  } cases[] = {
      {"[\"old.dmp\", \"new.dmp\"]", L"new.dmp"},
      {"[\"old.dmp\", \"..\\\\..\\\\secret.txt\"]", L""},
      {"[\"old.dmp\", \"C:/Windows/win.ini\"]", L""},
      {"[\"old.dmp\", \"a/../b.dmp\"]", L""},
      {"[\"old.dmp\", 12]", L""},
      {"[\"old.dmp\", \"\"]", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    WriteList(c.list);
    // A rejected newest entry gives the empty path; the older plain entry is not used in its
    // place.
    EXPECT_EQ(c.expected.empty() ? L"" : Dump(c.expected.c_str()), DumpList::NewestDumpPath());
  }
}

}  // namespace
