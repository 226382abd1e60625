#ifndef APP_SERVICE_SETTINGS_DB_H_
#define APP_SERVICE_SETTINGS_DB_H_

#include <json/json.h>

#include <string>
#include <vector>

#include "app/db/sqlite_db.h"

// The settings database "setting.db" of the user-data folder: table
// setting(user TEXT PRIMARY KEY, config TEXT) with one row, user "tessaly", whose config is the
// settings document as compact JSON.
//
// Damage is survived without losing anything: a file that is no database, or a database that
// fails its integrity check or reports itself corrupt, is kept aside as "setting.db.damaged"
// (".damaged.2", ... when that name is taken) and a fresh database takes its place. A row that
// could not be read (the file locked by another process past the busy time-out) is never
// saved over.
//
// Used on the UI thread; Load and Save hold the connection's lock.
class SettingsDb {
 public:
  enum class LoadResult {
    kLoaded,         // the stored document
    kNothingStored,  // no row, or an empty one
    kUnusable,       // a row whose text is no JSON object the reader accepts; may be saved over
    kUnreadable,     // the row could not be read; saves are refused until a load succeeds
  };

  // The process's settings database, made on first use and never destroyed.
  static SettingsDb* GetInstance();

  // SQL run after every open, in order (the schema).
  static const std::vector<const char*>& CreationStatements();

  SettingsDb() = default;
  SettingsDb(const SettingsDb&) = delete;
  SettingsDb& operator=(const SettingsDb&) = delete;

  // Opens "<user data>\setting.db", checks it and makes sure the table exists; a damaged file is
  // kept aside and replaced, once. False when the database cannot be used now (locked past the
  // busy time-out: Load and Save then try again).
  bool Open();

  // Stores |document| as the one row. False without a usable database, when SQLite fails, or
  // while the stored row is unread (the last Load gave kUnreadable).
  bool Save(const Json::Value& document);

  // Reads the row into |document| (an object only on kLoaded).
  LoadResult Load(Json::Value& document);

  // True while the stored row could not be read and saving over it is refused.
  bool stored_row_unread() const { return stored_row_unread_; }

 private:
  // Opens the file, checks it and runs the creation statements; the first failing result code,
  // or SQLITE_OK.
  int OpenAndPrepare();
  // The integrity check and the creation statements on the open connection.
  int Prepare();
  // Makes sure the schema is in place (a lock at open may have stopped it); the result code.
  int EnsurePrepared();
  // Keeps the damaged file aside and opens a fresh database; the result code of that open.
  int ReplaceDamaged();
  int LoadRow(std::string& text);
  int SaveRow(const std::string& text);

  sorq::SQLiteDB db_;
  std::wstring path_;
  bool prepared_ = false;
  bool stored_row_unread_ = false;
};

// The compact JSON text (no indentation, no line ends, no comments) in which the document is
// stored.
std::string WriteCompactJson(const Json::Value& value);

#endif  // APP_SERVICE_SETTINGS_DB_H_
