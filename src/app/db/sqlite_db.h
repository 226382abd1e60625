#ifndef APP_DB_SQLITE_DB_H_
#define APP_DB_SQLITE_DB_H_

#include <string>

#include "base/synchronization/lock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sorq {

// A prepared statement; finalized when it goes out of scope. Data reaches the statement only
// through bound parameters, never through the SQL text.
class SQLiteStatement {
 public:
  SQLiteStatement() = default;
  virtual ~SQLiteStatement();
  SQLiteStatement(const SQLiteStatement&) = delete;
  SQLiteStatement& operator=(const SQLiteStatement&) = delete;

  bool is_valid() const { return stmt_ != nullptr; }
  // True once a step returned SQLITE_DONE.
  bool is_done() const { return done_; }

  // Binds UTF-8 text to the 1-based parameter |index|; the statement keeps its own copy.
  int BindText(int index, const std::string& text);

  // One step; the SQLite result code (SQLITE_MISUSE without a statement).
  int Step();

  // The UTF-8 text of the 0-based |column| of the current row; empty for NULL.
  std::string ColumnText(int column) const;

  void Finalize();

 private:
  friend class SQLiteDB;

  bool done_ = false;
  sqlite3_stmt* stmt_ = nullptr;
};

// A database connection. The lock serialises whole operations of its users (a statement and
// its steps), which SQLite's own mutex does not.
class SQLiteDB {
 public:
  SQLiteDB() = default;
  virtual ~SQLiteDB();
  SQLiteDB(const SQLiteDB&) = delete;
  SQLiteDB& operator=(const SQLiteDB&) = delete;

  // Opens (creating when missing) the database at the UTF-8 |path|, closing an open one first.
  // A non-empty |key| unlocks an encrypted database. False for an empty path or when SQLite
  // fails.
  bool Open(const std::string& path, const std::string& key);

  // Stops a running statement and closes the connection; the handle stays when SQLite refuses
  // (statements still open).
  void Close();

  bool is_open() const { return db_ != nullptr; }

  // Runs fixed SQL that carries no data (schema statements). SQLITE_MISUSE without a handle.
  int Exec(const char* sql);

  // Prepares |sql| into |statement| (finalizing what it held); the SQLite result code.
  int Prepare(SQLiteStatement& statement, const char* sql);

  velt::CriticalSectionLock& lock() { return lock_; }

 private:
  sqlite3* db_ = nullptr;
  velt::CriticalSectionLock lock_;
};

}  // namespace sorq

#endif  // APP_DB_SQLITE_DB_H_
