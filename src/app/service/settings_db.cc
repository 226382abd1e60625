/*
 * Stores the client's settings document as one row of compact JSON in an SQLite file and reads it
 * back. Open, Load and Save reach the database through OpenAndPrepare or Prepare, which run the
 * integrity check and then the schema statements; a result that sorq::IsDamagedResult flags goes
 * to ReplaceDamaged, which closes the connection, moves the file aside and opens a fresh one.
 * prepared_ records whether the schema step succeeded, so EnsurePrepared repeats it on the next
 * Load or Save. stored_row_unread_ is set when Load cannot read the row, and it blocks Save until
 * a later Load succeeds.
 */
#include "app/service/settings_db.h"

#include <sqlite3.h>

#include "app/utils/app_util.h"
#include "app/utils/json_reader.h"
#include "base/log/log.h"
#include "base/util/string_util.h"

namespace {

constexpr char kUser[] = "tessaly";
// The user column is the primary key, so INSERT OR REPLACE with the fixed kUser overwrites the one
// stored document instead of adding rows.
constexpr char kSaveSql[] = "INSERT OR REPLACE INTO setting(user ,config) VALUES (?, ?);";
constexpr char kLoadSql[] = "SELECT user ,config FROM setting WHERE user = ?;";

// Step gives SQLITE_DONE after the insert and SQLITE_ROW when the select finds a row; both count
// as success, as does SQLITE_OK.
bool StepSucceeded(int result) {
  return result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE;
}

}  // namespace

// An empty indentation makes jsoncpp write the whole document on one line.
std::string WriteCompactJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["commentStyle"] = "None";
  return Json::writeString(builder, value);
}

SettingsDb* SettingsDb::GetInstance() {
  static SettingsDb* instance = new SettingsDb();  // lives as long as the process
  return instance;
}

const std::vector<const char*>& SettingsDb::CreationStatements() {
  static const std::vector<const char*> statements = {
      "CREATE TABLE IF NOT EXISTS setting(user TEXT PRIMARY KEY ,config TEXT)",
  };
  return statements;
}

// A failed integrity check returns at once, without running the schema. All creation statements
// run even after one fails, but only the first failing code is kept, so a later success cannot
// hide it.
int SettingsDb::Prepare() {
  int result = sorq::CheckIntegrity(db_);
  if (result != SQLITE_OK)
    return result;
  for (const char* sql : CreationStatements()) {
    const int statement_result = db_.Exec(sql);
    if (statement_result != SQLITE_OK && result == SQLITE_OK)
      result = statement_result;
  }
  prepared_ = result == SQLITE_OK;
  return result;
}

int SettingsDb::OpenAndPrepare() {
  // Cleared first, so a failed open leaves EnsurePrepared retrying on the next call.
  prepared_ = false;
  if (!db_.Open(velt::UTF16ToUTF8(path_), std::string()))
    return SQLITE_CANTOPEN;
  return Prepare();
}

int SettingsDb::ReplaceDamaged() {
  // The connection is closed before the file is moved. If the move fails, it stays closed and
  // EnsurePrepared later takes the reopen branch.
  db_.Close();
  std::wstring aside;
  if (!sorq::KeepDatabaseAside(path_, &aside)) {
    VLOGW(LV_ERR, L"setting.db is damaged and cannot be moved aside: %s", path_.c_str());
    return SQLITE_CANTOPEN;
  }
  VLOGW(LV_ERR, L"setting.db was damaged: kept as %s, the settings start anew", aside.c_str());
  return OpenAndPrepare();
}

int SettingsDb::EnsurePrepared() {
  if (prepared_)
    return SQLITE_OK;
  // A lock at open stops the check; an unopenable path (a folder in the file's place) may
  // have cleared since.
  const int result = db_.is_open() ? Prepare() : path_.empty() ? SQLITE_CANTOPEN : OpenAndPrepare();
  return sorq::IsDamagedResult(result) ? ReplaceDamaged() : result;
}

bool SettingsDb::Open() {
  // Kept in path_ so that EnsurePrepared and ReplaceDamaged can reopen the same file later.
  path_ = GetUserDataDir() + L"\\setting.db";
  int result = OpenAndPrepare();
  if (sorq::IsDamagedResult(result))
    result = ReplaceDamaged();
  if (result != SQLITE_OK)
    VLOG(LV_ERR, "setting.db not ready at open (SQLite %d)", result);
  return result == SQLITE_OK;
}

int SettingsDb::SaveRow(const std::string& text) {
  sorq::SQLiteStatement statement;
  int result = db_.Prepare(statement, kSaveSql);
  if (result != SQLITE_OK || !statement.is_valid())
    return result != SQLITE_OK ? result : SQLITE_MISUSE;
  result = statement.BindText(1, kUser);
  if (result == SQLITE_OK)
    result = statement.BindText(2, text);
  return result == SQLITE_OK ? statement.Step() : result;
}

bool SettingsDb::Save(const Json::Value& document) {
  velt::ScopedLock lock(db_.lock());
  if (stored_row_unread_) {
    VLOG(LV_ERR, "settings not saved: the stored settings were not read yet");
    return false;
  }
  // Built once, before any retry, so that a save after ReplaceDamaged writes the same text.
  const std::string text = WriteCompactJson(document);
  int result = EnsurePrepared();
  if (result == SQLITE_OK)
    result = SaveRow(text);
  // At most one retry: SaveRow runs again only when the fresh database opened with SQLITE_OK.
  if (sorq::IsDamagedResult(result) && ReplaceDamaged() == SQLITE_OK)
    result = SaveRow(text);
  if (!StepSucceeded(result))
    VLOG(LV_ERR, "settings not saved (SQLite %d)", result);
  return StepSucceeded(result);
}

int SettingsDb::LoadRow(std::string& text) {
  sorq::SQLiteStatement statement;
  int result = db_.Prepare(statement, kLoadSql);
  if (result != SQLITE_OK || !statement.is_valid())
    return result != SQLITE_OK ? result : SQLITE_MISUSE;
  result = statement.BindText(1, kUser);
  if (result != SQLITE_OK)
    return result;
  result = statement.Step();
  // SQLITE_DONE without a row leaves text empty, which Load reports as kNothingStored.
  if (result == SQLITE_ROW)
    text = statement.ColumnText(1);
  return result;
}

SettingsDb::LoadResult SettingsDb::Load(Json::Value& document) {
  velt::ScopedLock lock(db_.lock());
  // Reset first, so every return other than kLoaded leaves the document null.
  document = Json::Value();
  std::string text;
  int result = EnsurePrepared();
  if (result == SQLITE_OK)
    result = LoadRow(text);
  if (sorq::IsDamagedResult(result)) {
    // What the damaged file held is kept aside; the fresh database holds nothing yet.
    result = ReplaceDamaged();
    // ReplaceDamaged's SQLITE_OK then counts as success, giving kNothingStored and allowing saves
    // onto the fresh file.
    text.clear();
  }
  if (!StepSucceeded(result)) {
    VLOG(LV_ERR, "stored settings could not be read (SQLite %d); they are not saved over",
         result);
    stored_row_unread_ = true;
    return LoadResult::kUnreadable;
  }
  stored_row_unread_ = false;
  if (text.empty())
    return LoadResult::kNothingStored;
  std::string error;
  // A failed parse, or a valid non-object such as "[1,2]", gives kUnusable; stored_row_unread_
  // stays false, so Save may overwrite it.
  if (!ReadJson(text, document, &error) || !document.isObject()) {
    VLOG(LV_ERR, "stored settings are no usable document, defaults apply: %s", error.c_str());
    document = Json::Value();
    return LoadResult::kUnusable;
  }
  return LoadResult::kLoaded;
}
