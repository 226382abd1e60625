/*
 * Checks SettingService together with SettingsDb, which keep the user's settings as one compact
 * JSON document in the row "tessaly" of the setting table in setting.db. Start opens the database
 * and loads the document, and every missing or wrongly typed key takes its value from the defaults
 * shown in kDefaultsJson. RawDb reads and writes that table directly with SQLite, to plant stored
 * text and to see what a save wrote. Further tests give damaged, read-only, locked or unopenable
 * files. In each of these the service must still run on defaults in memory, and a stored row it
 * could not read must not be overwritten.
 */
#include "app/service/setting_service.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/service/settings_db.h"
#include "app_test_util.h"
#include "base/file/file_util.h"
#include "base/util/string_util.h"

namespace {

// The expected default document in compact form, keys in alphabetical order, compared against
// WriteCompactJson output as a whole.
constexpr char kDefaultsJson[] =
    "{\"autoLaunch\":0,\"bubbleNotice\":1,\"bubbleSecond\":\"20\",\"bubbleSet\":\"1\","
    "\"chatHelperOpen\":true,\"hk_shot\":1345,\"minTray\":1,\"shot_hidden\":0,"
    "\"soundNotice\":1,\"suppoert_hk_shot\":1,\"useCtrlEnter\":true,\"useProxy\":1}";

// Direct access to "setting.db", beside the code under test.
class RawDb {
 public:
  // Opens read-write without the create flag, so the database file must already exist.
  explicit RawDb(const std::wstring& path) {
    EXPECT_EQ(SQLITE_OK, sqlite3_open_v2(velt::UTF16ToUTF8(path).c_str(), &db_,
                                         SQLITE_OPEN_READWRITE, nullptr));
  }
  ~RawDb() { sqlite3_close(db_); }

  // Rows of the setting table as "user=config;" texts.
  std::string Rows() {
    std::string rows;
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(SQLITE_OK,
              sqlite3_prepare_v2(db_, "SELECT user, config FROM setting", -1, &stmt, nullptr));
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      rows += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      rows += "=";
      rows += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
      rows += ";";
    }
    sqlite3_finalize(stmt);
    return rows;
  }

  // The user is fixed to 'tessaly', and INSERT OR REPLACE makes a second Store replace that row
  // rather than add one. The config text is bound as a parameter, and SQLITE_TRANSIENT makes
  // SQLite copy it before config can go away.
  void Store(const std::string& config) {
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(
                             db_, "INSERT OR REPLACE INTO setting(user, config) VALUES ('tessaly', ?)",
                             -1, &stmt, nullptr));
    sqlite3_bind_text(stmt, 1, config.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(SQLITE_DONE, sqlite3_step(stmt));
    sqlite3_finalize(stmt);
  }

 private:
  sqlite3* db_ = nullptr;
};

class SettingServiceTest : public ::testing::Test {
 protected:
  std::wstring db_path() const { return app_data_.user_data() + L"\\setting.db"; }

  // Opens the database as the client does at start and loads the document.
  void Start() {
    db_ = std::make_unique<SettingsDb>();
    // The service is built even when Open fails, so the tests can check how it behaves without a
    // usable database.
    opened_ = db_->Open();
    service_ = std::make_unique<SettingService>(db_.get());
    service_->LoadSettings();
  }

  // A stored document, then a start on it.
  void StartWithStored(const std::string& config) {
    {
      // A separate SettingsDb creates the file and its table first, so RawDb, which cannot create,
      // has a table to store into.
      SettingsDb db;
      ASSERT_TRUE(db.Open());
      RawDb(db_path()).Store(config);
    }
    Start();
  }

  // SettingService keeps a raw pointer into db_, so the tests always reset service_ before db_
  // when simulating a restart.
  app_test::ScopedLocalAppData app_data_;
  std::unique_ptr<SettingsDb> db_;
  std::unique_ptr<SettingService> service_;
  bool opened_ = false;
};

TEST_F(SettingServiceTest, FirstStartCreatesAnEmptyTableAndUsesDefaults) {
  Start();
  ASSERT_TRUE(opened_);
  EXPECT_TRUE(app_test::FileExists(db_path()));
  EXPECT_EQ(kDefaultsJson, WriteCompactJson(service_->document));
  // Loading alone leaves the table empty.
  EXPECT_EQ("", RawDb(db_path()).Rows());  // nothing is written before the first save
}

TEST_F(SettingServiceTest, FirstSaveWritesTheCompactDocument) {
  Start();
  ASSERT_TRUE(service_->Save());
  EXPECT_EQ(std::string("tessaly=") + kDefaultsJson + ";", RawDb(db_path()).Rows());
}

// Resetting both objects and calling Start again reopens the same file, as a client restart would.
TEST_F(SettingServiceTest, SetIntAndSaveSurvivesARestart) {
  Start();
  ASSERT_TRUE(service_->SetIntAndSave("minTray", 0));
  ASSERT_TRUE(service_->SetIntAndSave("shot_hidden", 1));
  service_.reset();
  db_.reset();
  Start();
  EXPECT_FALSE(service_->IsMinimizeToTray());
  EXPECT_EQ(1, service_->GetInt("shot_hidden"));
  EXPECT_EQ(1, service_->GetInt("useProxy"));
}

TEST_F(SettingServiceTest, MissingKeysTakeDefaultsStoredOnesStay) {
  // Stored keys keep their values even where they differ from the defaults. Missing keys, and
  // useProxy stored as null, take the defaults.
  StartWithStored("{\"minTray\":0,\"hk_shot\":577,\"bubbleSet\":\"0\",\"chatHelperOpen\":0,"
                  "\"useProxy\":null}");
  EXPECT_FALSE(service_->IsMinimizeToTray());
  EXPECT_FALSE(service_->IsBubbleSetOn());
  EXPECT_FALSE(service_->GetBool("chatHelperOpen"));  // stored as an int by the chat assistant
  EXPECT_TRUE(service_->GetBool("useCtrlEnter"));
  EXPECT_EQ(1, service_->GetInt("useProxy"));
  // 577 is 0x241, so 0x200 is the modifier part and 0x41 the key, traced below in HotKeyParamTest.
  EXPECT_EQ(0x00410002, service_->GetScreenshotHotKey());  // 577 = Ctrl + 'A'
}

// Each value whose JSON type differs from the default's is replaced by that default, while
// soundNotice, stored with the right type, keeps 0.
TEST_F(SettingServiceTest, WrongTypesFallBackToDefaults) {
  StartWithStored("{\"minTray\":\"no\",\"useProxy\":[0],\"hk_shot\":{\"key\":65},"
                  "\"useCtrlEnter\":\"false\",\"bubbleSecond\":{},\"soundNotice\":0,"
                  "\"bubbleSet\":1}");
  EXPECT_TRUE(service_->IsMinimizeToTray());
  EXPECT_EQ(1, service_->GetInt("useProxy"));
  EXPECT_EQ(0x00410005, service_->GetScreenshotHotKey());
  EXPECT_TRUE(service_->GetBool("useCtrlEnter"));
  EXPECT_EQ(20, service_->GetBubbleSecond());
  EXPECT_EQ(0, service_->GetInt("soundNotice"));  // right type: kept
  EXPECT_TRUE(service_->IsBubbleSetOn());         // the number 1 reads as the text "1"
  // The document itself holds readable values again, for code that reads it directly.
  EXPECT_EQ(1, service_->document["minTray"].asInt());
  EXPECT_TRUE(service_->document["useCtrlEnter"].asBool());
}

// A wrong type written into the document after loading is not repaired, but the typed readers
// still return the default for it.
TEST_F(SettingServiceTest, WrongTypeSetLaterStillReadsAsDefault) {
  Start();
  service_->document["minTray"] = "yes";
  service_->document["hk_shot"] = Json::Value(Json::arrayValue);
  EXPECT_TRUE(service_->IsMinimizeToTray());
  EXPECT_EQ(0x00410005, service_->GetScreenshotHotKey());
}

// GetInt on the text "later" gives 0, and GetBool on bubbleSet, whose default is the text "1",
// gives false. A key that does not exist reads as an empty string.
TEST_F(SettingServiceTest, ReaderOfAnotherTypeThanTheKeysNeverThrows) {
  Start();
  service_->document["bubbleSecond"] = "later";
  int number = -1;
  bool flag = true;
  ASSERT_NO_THROW(number = service_->GetInt("bubbleSecond"));
  ASSERT_NO_THROW(flag = service_->GetBool("bubbleSet"));
  EXPECT_EQ(0, number);
  EXPECT_FALSE(flag);
  EXPECT_EQ("", service_->GetString("noSuchKey"));
}

TEST_F(SettingServiceTest, UnusableStoredTextGivesDefaults) {
  // Text that is not JSON, a JSON array or number, empty text and a cut-off object are all
  // unusable, and each gives the full defaults.
  for (const char* stored : {"not json at all", "[1,2,3]", "42", "", "{\"minTray\":0"}) {
    StartWithStored(stored);
    EXPECT_EQ(kDefaultsJson, WriteCompactJson(service_->document)) << stored;
  }
}

TEST_F(SettingServiceTest, TextFileNamedLikeTheDatabaseIsReplaced) {
  for (const char* text : {"hello, this is a text file and no database\r\n", "x",
                           "SQLite format 2 but not really a database file at all........"}) {
    GetUserDataDir();
    // The file is written where the database belongs, so Open finds something that is not a
    // database.
    ASSERT_EQ(static_cast<int64_t>(strlen(text)), velt::WriteWholeFile(db_path(), text));
    Start();
    ASSERT_TRUE(opened_) << text;
    EXPECT_EQ(kDefaultsJson, WriteCompactJson(service_->document));
    ASSERT_TRUE(service_->SetIntAndSave("autoLaunch", 1));
    std::string bytes;
    ASSERT_TRUE(velt::ReadWholeFile(db_path(), bytes));
    // After a save, the file starts with the standard 16-byte SQLite 3 header, including its
    // closing zero byte.
    EXPECT_EQ(0u, bytes.find(std::string("SQLite format 3\0", 16))) << text;
    service_.reset();
    db_.reset();
  }
}

TEST_F(SettingServiceTest, UnopenableDatabaseKeepsDefaultsInMemory) {
  // A folder at the database path makes Open fail. Saves then return false, yet the set value
  // still reads back from memory.
  ASSERT_TRUE(velt::CreateDirectoryTree(db_path()));  // a folder where the file belongs
  Start();
  EXPECT_FALSE(opened_);
  EXPECT_EQ(kDefaultsJson, WriteCompactJson(service_->document));
  EXPECT_FALSE(service_->SetIntAndSave("minTray", 0));
  EXPECT_FALSE(service_->IsMinimizeToTray());  // the value is kept in memory all the same
}

TEST_F(SettingServiceTest, TextValuesTravelOnlyAsParameters) {
  Start();
  // Quotes, a semicolon and SQL words must come back unchanged after a save and a restart, and the
  // table must still be there to load from.
  const std::string hostile = "x'); DROP TABLE setting; --\"";
  service_->document["bubbleSecond"] = hostile;
  ASSERT_TRUE(service_->Save());
  service_.reset();
  db_.reset();
  Start();
  EXPECT_EQ(hostile, service_->GetString("bubbleSecond"));
  // The text has no leading digits, so the bubble time reads as 0.
  EXPECT_EQ(0, service_->GetBubbleSecond());
}

TEST_F(SettingServiceTest, BubbleSecondTakesTheLeadingNumber) {
  struct Case {
    Json::Value stored;
    int seconds;
  } cases[] = {{"12abc", 12}, {"abc", 0}, {"", 0}, {"30", 30}, {" 7", 7}, {15, 15}};
  Start();
  for (const Case& c : cases) {
    service_->document["bubbleSecond"] = c.stored;
    EXPECT_EQ(c.seconds, service_->GetBubbleSecond()) << c.stored.toStyledString();
  }
}

// The code keeps the key in its low byte and the modifiers in bits 8 to 10. The parameter puts the
// key in the high word and the modifiers in the low word, so 1345 = 0x541 gives 0x00410005.
TEST(HotKeyParamTest, Conversions) {
  struct Case {
    int code;
    int param;
  } cases[] = {
      {1345, 0x00410005},           // Shift + Alt + 'A'
      {0x200 | 0x41, 0x00410002},   // Ctrl + 'A'
      {0x700 | 0x70, 0x00700007},   // Shift + Ctrl + Alt + F1
      {0x41, 0x00410000},           // no modifier
      {0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.param, HotKeyCodeToHotKeyParam(c.code)) << c.code;
}

// Stored text nested 1000 levels deep is treated as unusable. A save then replaces that row, and
// the next start reads the saved value.
TEST_F(SettingServiceTest, DeepOrCommentedStoredTextLoadsWithoutThrowing) {
  const std::string deep = std::string(1000, '[') + std::string(1000, ']');
  std::string deep_object = "{\"minTray\":0,\"x\":";
  for (int i = 0; i < 1000; ++i)
    deep_object += "{\"a\":";
  deep_object += "1" + std::string(1001, '}');
  for (const std::string& stored : {deep, deep_object}) {
    ASSERT_NO_THROW(StartWithStored(stored));
    EXPECT_EQ(kDefaultsJson, WriteCompactJson(service_->document));
    ASSERT_TRUE(service_->SetIntAndSave("autoLaunch", 1));  // an unusable row may be replaced
    service_.reset();
    db_.reset();
    Start();
    EXPECT_EQ(1, service_->GetInt("autoLaunch"));
    service_.reset();
    db_.reset();
  }
}

TEST_F(SettingServiceTest, DocumentAfterACommentKeepsLaterChanges) {
  for (const char* stored : {"//\n{\"minTray\":0}", "/* by hand */ {\"minTray\":0} // end",
                             "{\"minTray\":0 // none\n}"}) {
    StartWithStored(stored);
    ASSERT_FALSE(service_->IsMinimizeToTray()) << stored;
    ASSERT_TRUE(service_->SetIntAndSave("shot_hidden", 1));
    service_.reset();
    db_.reset();
    Start();
    EXPECT_FALSE(service_->IsMinimizeToTray()) << stored;
    EXPECT_EQ(1, service_->GetInt("shot_hidden")) << stored;
    EXPECT_EQ(std::string::npos, RawDb(db_path()).Rows().find("/")) << stored;
    service_->document["shot_hidden"] = 0;
    ASSERT_TRUE(service_->Save());
    service_.reset();
    db_.reset();
  }
}

TEST_F(SettingServiceTest, DamagedDatabaseIsKeptAsideAndReplaced) {
  StartWithStored("{\"minTray\":0,\"soundNotice\":0}");
  service_.reset();
  db_.reset();
  std::string sound;
  ASSERT_TRUE(velt::ReadWholeFile(db_path(), sound));
  // The intact file has at least three 4096-byte pages, which the truncated cases below cut into.
  ASSERT_GE(sound.size(), 3u * 4096);
  // The primary-key index lies on the last page: a changed key there no longer matches the
  // table's row.
  std::string stale_index = sound;
  // The last "tessaly" lies on the third page or later. Changing its seventh character makes the
  // index entry differ from the table's row.
  const size_t key = stale_index.rfind("tessaly");
  ASSERT_GE(key, 2u * 4096);
  stale_index[key + 6] = 'z';
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"header only", sound.substr(0, 100)},
      {"first page", sound.substr(0, 4096)},
      {"two pages", sound.substr(0, 8192)},
      {"cut inside a page", sound.substr(0, 6000)},
      {"stale index", stale_index},
  };
  // Each damaged file is moved aside unchanged as setting.db.damaged, and a new working database
  // takes its place. The copy is removed after each case, so the next case can use the same name
  // again.
  for (const Case& c : cases) {
    ASSERT_EQ(static_cast<int64_t>(c.bytes.size()), velt::WriteWholeFile(db_path(), c.bytes));
    Start();
    EXPECT_TRUE(opened_) << c.name;
    EXPECT_EQ(kDefaultsJson, WriteCompactJson(service_->document)) << c.name;
    std::string aside;
    EXPECT_TRUE(velt::ReadWholeFile(db_path() + L".damaged", aside)) << c.name;
    EXPECT_TRUE(aside == c.bytes) << c.name;
    ASSERT_TRUE(service_->SetIntAndSave("autoLaunch", 1)) << c.name;
    service_.reset();
    db_.reset();
    Start();
    EXPECT_EQ(1, service_->GetInt("autoLaunch")) << c.name;
    service_.reset();
    db_.reset();
    EXPECT_TRUE(velt::RemoveFile(db_path() + L".damaged")) << c.name;
  }
}

// If setting.db.damaged already exists, it is left untouched, and the new copy goes to the next
// name, .damaged.2.
TEST_F(SettingServiceTest, SecondDamagedCopyTakesTheNextName) {
  GetUserDataDir();
  ASSERT_EQ(1, velt::WriteWholeFile(db_path() + L".damaged", "1"));
  ASSERT_EQ(5, velt::WriteWholeFile(db_path(), "hello"));
  Start();
  ASSERT_TRUE(opened_);
  std::string first, second;
  ASSERT_TRUE(velt::ReadWholeFile(db_path() + L".damaged", first));
  ASSERT_TRUE(velt::ReadWholeFile(db_path() + L".damaged.2", second));
  EXPECT_EQ("1", first);
  EXPECT_EQ("hello", second);
}

// A read-only file still loads its stored row. Whether or not the save succeeds, the file is not
// treated as damaged, so no .damaged copy appears.
TEST_F(SettingServiceTest, ReadOnlyFileLosesNothing) {
  StartWithStored("{\"minTray\":0}");
  service_.reset();
  db_.reset();
  ASSERT_TRUE(::SetFileAttributesW(db_path().c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_NO_THROW(Start());
  EXPECT_FALSE(service_->IsMinimizeToTray());
  // Refused on Windows; a test run with administrator rights may write all the same. Either
  // way the stored choice survives and the change stays in memory.
  const bool saved = service_->SetIntAndSave("autoLaunch", 1);
  EXPECT_EQ(1, service_->GetInt("autoLaunch"));
  service_.reset();
  db_.reset();
  ASSERT_TRUE(::SetFileAttributesW(db_path().c_str(), FILE_ATTRIBUTE_NORMAL));
  Start();
  EXPECT_FALSE(service_->IsMinimizeToTray());
  EXPECT_EQ(saved ? 1 : 0, service_->GetInt("autoLaunch"));
  EXPECT_FALSE(app_test::FileExists(db_path() + L".damaged"));
}

// A second process that holds the database locked until released or for at most |most_ms|.
class LockHolder {
 public:
  // The process id and a running count make the event names unique, so two holders never share
  // events. The constructor waits up to 30 s for the helper to report the lock, or for it to exit.
  LockHolder(const std::wstring& db_path, int most_ms) {
    const std::wstring id = std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(++count_);
    const std::wstring ready_name = L"db_lock_ready_" + id, release_name = L"db_lock_release_" + id;
    ready_ = ::CreateEventW(nullptr, TRUE, FALSE, ready_name.c_str());
    release_ = ::CreateEventW(nullptr, TRUE, FALSE, release_name.c_str());
    const std::wstring program = velt::GetCurrentModuleDirectory() + L"app_db_lock_holder.exe";
    std::wstring command = L"\"" + program + L"\" \"" + db_path + L"\" " + ready_name + L" " +
                           release_name + L" " + std::to_wstring(most_ms);
    STARTUPINFOW startup = {sizeof(startup)};
    EXPECT_TRUE(::CreateProcessW(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0,
                                 nullptr, nullptr, &startup, &process_));
    HANDLE waits[] = {ready_, process_.hProcess};
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForMultipleObjects(2, waits, FALSE, 30000));
  }
  ~LockHolder() {
    // Release may already have been called. Setting the event again is harmless, and waiting on an
    // ended process returns at once.
    Release();
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
    ::CloseHandle(ready_);
    ::CloseHandle(release_);
  }
  // Lets go of the lock and waits until the process has ended.
  void Release() {
    ::SetEvent(release_);
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process_.hProcess, 30000));
  }

 private:
  static int count_;
  HANDLE ready_ = nullptr;
  HANDLE release_ = nullptr;
  PROCESS_INFORMATION process_ = {};
};
int LockHolder::count_ = 0;

TEST_F(SettingServiceTest, ShortLockIsWaitedFor) {
  StartWithStored("{\"minTray\":0}");
  service_.reset();
  db_.reset();
  // The lock lasts a third of SQLite's busy timeout, so Open waits it out and loads the stored
  // row.
  LockHolder holder(db_path(), sorq::SQLiteDB::kBusyTimeoutMs / 3);
  Start();
  EXPECT_TRUE(opened_);
  EXPECT_FALSE(service_->IsMinimizeToTray());
  EXPECT_TRUE(service_->SetIntAndSave("autoLaunch", 1));
}

// The lock outlasts the busy timeout. Start falls back to defaults, and every save is refused, so
// the stored row stays exactly as it was.
TEST_F(SettingServiceTest, LongLockNeverLetsDefaultsOverwriteTheRow) {
  StartWithStored("{\"minTray\":0,\"soundNotice\":0,\"hk_shot\":577}");
  service_.reset();
  db_.reset();
  {
    LockHolder holder(db_path(), 60000);
    Start();
    EXPECT_EQ(kDefaultsJson, WriteCompactJson(service_->document));  // runs on defaults
    EXPECT_FALSE(service_->SetIntAndSave("autoLaunch", 1));            // but saves nothing
    EXPECT_FALSE(db_->Save(service_->document));
    holder.Release();
  }
  EXPECT_EQ("tessaly={\"minTray\":0,\"soundNotice\":0,\"hk_shot\":577};", RawDb(db_path()).Rows());
  // Once the row can be read, the next save keeps what was stored and adds the changes.
  // A key the user did not change since the load keeps its stored value, even where the
  // default shown meanwhile differs from it.
  service_->document["bubbleSet"] = "0";
  ASSERT_TRUE(service_->SetIntAndSave("shot_hidden", 1));
  service_.reset();
  db_.reset();
  Start();
  EXPECT_FALSE(service_->IsMinimizeToTray());
  EXPECT_EQ(0x00410002, service_->GetScreenshotHotKey());
  EXPECT_EQ(0, service_->GetInt("soundNotice"));
  EXPECT_FALSE(service_->IsBubbleSetOn());
  // autoLaunch, set while the save was refused, is written by the later successful save together
  // with shot_hidden.
  EXPECT_EQ(1, service_->GetInt("autoLaunch"));
  EXPECT_EQ(1, service_->GetInt("shot_hidden"));
}

// GetInstance returns the same instance each time and creates setting.db in the user data folder.
// Its hot key is the default 1345, which is 0x00410005.
TEST_F(SettingServiceTest, ProcessInstanceUsesTheUserDataFolder) {
  SettingService* service = SettingService::GetInstance();
  ASSERT_NE(nullptr, service);
  EXPECT_EQ(service, SettingService::GetInstance());
  EXPECT_EQ(0x00410005, service->GetScreenshotHotKey());
  EXPECT_TRUE(app_test::FileExists(db_path()));
}

}  // namespace
