#include "app/service/settings_db.h"

#include <sqlite3.h>

#include <memory>

#include "app/utils/app_util.h"
#include "base/file/file_util.h"
#include "base/util/string_util.h"

namespace {

constexpr char kUser[] = "tessaly";
constexpr char kSaveSql[] = "INSERT OR REPLACE INTO setting(user ,config) VALUES (?, ?);";
constexpr char kLoadSql[] = "SELECT user ,config FROM setting WHERE user = ?;";

}  // namespace

std::string WriteCompactJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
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

int SettingsDb::OpenAndCreate(const std::string& path) {
  if (!db_.Open(path, std::string()))
    return SQLITE_CANTOPEN;
  int result = SQLITE_OK;
  for (const char* sql : CreationStatements()) {
    const int statement_result = db_.Exec(sql);
    if (statement_result != SQLITE_OK && result == SQLITE_OK)
      result = statement_result;
  }
  return result;
}

bool SettingsDb::Open() {
  const std::wstring path = GetUserDataDir() + L"\\setting.db";
  const std::string path_utf8 = velt::UTF16ToUTF8(path);
  const int result = OpenAndCreate(path_utf8);
  if (result == SQLITE_CANTOPEN)
    return false;
  if (result != SQLITE_NOTADB)
    return result == SQLITE_OK;
  // Something else took the file's name (or it was damaged): start again with an empty
  // database; the settings fall back to their defaults.
  db_.Close();
  velt::RemoveFile(path);
  return OpenAndCreate(path_utf8) == SQLITE_OK;
}

bool SettingsDb::Save(const Json::Value& document) {
  velt::ScopedLock lock(db_.lock());
  sorq::SQLiteStatement statement;
  if (db_.Prepare(statement, kSaveSql) != SQLITE_OK || !statement.is_valid())
    return false;
  if (statement.BindText(1, kUser) != SQLITE_OK ||
      statement.BindText(2, WriteCompactJson(document)) != SQLITE_OK) {
    return false;
  }
  const int result = statement.Step();
  return result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE;
}

bool SettingsDb::Load(Json::Value& document) {
  velt::ScopedLock lock(db_.lock());
  sorq::SQLiteStatement statement;
  if (db_.Prepare(statement, kLoadSql) != SQLITE_OK || !statement.is_valid())
    return false;
  if (statement.BindText(1, kUser) != SQLITE_OK)
    return false;
  const int result = statement.Step();
  if (result != SQLITE_OK && result != SQLITE_ROW)
    return false;
  const std::string text = statement.ColumnText(1);
  if (text.empty())
    return false;
  Json::CharReaderBuilder builder;
  builder["collectComments"] = true;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  return reader->parse(text.data(), text.data() + text.size(), &document, &errors);
}
