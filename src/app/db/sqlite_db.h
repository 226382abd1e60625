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
  // How long a statement waits for a lock held by another connection or process (a second
  // client, a backup or a virus scan) before it fails with SQLITE_BUSY.
  static constexpr int kBusyTimeoutMs = 2500;

  SQLiteDB() = default;
  virtual ~SQLiteDB();
  SQLiteDB(const SQLiteDB&) = delete;
  SQLiteDB& operator=(const SQLiteDB&) = delete;

  // Opens (creating when missing) the database at the UTF-8 |path|, closing an open one first,
  // with the busy time-out set.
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

// True for the result codes of a file that is damaged or no database at all.
bool IsDamagedResult(int result);

// Checks the whole database, indexes against their tables included (cheap for a small
// database): SQLITE_OK when sound, SQLITE_CORRUPT when the check finds a fault, else the
// result code that stopped it (SQLITE_BUSY, SQLITE_NOTADB, ...).
int CheckIntegrity(SQLiteDB& db);

// Renames the closed database file at |path| (and its rollback journal, which belongs to it) to
// the first free name of "<path>.damaged", "<path>.damaged.2", ... so that nothing is destroyed.
// False when the file cannot be moved; |aside| receives the new name.
bool KeepDatabaseAside(const std::wstring& path, std::wstring* aside);

}  // namespace sorq

#endif  // APP_DB_SQLITE_DB_H_
