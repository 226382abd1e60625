#ifndef APP_SERVICE_SETTINGS_DB_H_
#define APP_SERVICE_SETTINGS_DB_H_

#include <json/json.h>

#include <string>
#include <vector>

#include "app/db/sqlite_db.h"

// The settings database "setting.db" of the user-data folder: table
// setting(user TEXT PRIMARY KEY, config TEXT) with one row, user "tessaly", whose config is the
// settings document as compact JSON.
class SettingsDb {
 public:
  // The process's settings database, made on first use and never destroyed.
  static SettingsDb* GetInstance();

  // SQL run after every open, in order (the schema).
  static const std::vector<const char*>& CreationStatements();

  SettingsDb() = default;
  SettingsDb(const SettingsDb&) = delete;
  SettingsDb& operator=(const SettingsDb&) = delete;

  // Opens "<user data>\setting.db" and makes sure the table exists. A file that is not a
  // database is deleted and made anew, once.
  bool Open();

  // Stores |document| as the one row. False without a database or when SQLite fails.
  bool Save(const Json::Value& document);

  // Reads the row into |document|. False when there is no row, its text is empty or not JSON.
  bool Load(Json::Value& document);

 private:
  // Opens the file and runs the creation statements; the first failing result code, or
  // SQLITE_OK.
  int OpenAndCreate(const std::string& path);

  sorq::SQLiteDB db_;
};

// The compact JSON text (no indentation, no line ends) in which the document is stored.
std::string WriteCompactJson(const Json::Value& value);

#endif  // APP_SERVICE_SETTINGS_DB_H_
