#include "app/db/sqlite_db.h"

#include <sqlite3.h>
#include <windows.h>

#include <string>

namespace sorq {

namespace {

// Read-write, created when missing, one connection usable from several threads.
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
static_assert(kOpenFlags == 0x10006, "open flags of the settings database");

// More than enough names for the damaged copies one user will ever collect.
constexpr int kMaxAsideNames = 100;

bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

SQLiteStatement::~SQLiteStatement() {
  Finalize();
}

int SQLiteStatement::BindText(int index, const std::string& text) {
  if (!stmt_)
    return SQLITE_MISUSE;
  return sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                           SQLITE_TRANSIENT);
}

int SQLiteStatement::Step() {
  if (!stmt_)
    return SQLITE_MISUSE;
  const int result = sqlite3_step(stmt_);
  if (result == SQLITE_DONE)
    done_ = true;
  return result;
}

std::string SQLiteStatement::ColumnText(int column) const {
  if (!stmt_)
    return std::string();
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  if (!text)
    return std::string();
  return std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt_, column));
}

void SQLiteStatement::Finalize() {
  if (stmt_) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  done_ = false;
}

SQLiteDB::~SQLiteDB() {
  Close();
}

bool SQLiteDB::Open(const std::string& path, const std::string& key) {
  Close();
  if (path.empty())
    return false;
  if (sqlite3_open_v2(path.c_str(), &db_, kOpenFlags, nullptr) != SQLITE_OK) {
    // SQLite hands out a handle even when the open fails; it must be closed all the same.
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  if (!key.empty() && sqlite3_key(db_, key.data(), static_cast<int>(key.size())) != SQLITE_OK) {
    Close();
    return false;
  }
  return true;
}

void SQLiteDB::Close() {
  if (!db_)
    return;
  sqlite3_interrupt(db_);
  if (sqlite3_close(db_) == SQLITE_OK)
    db_ = nullptr;
}

int SQLiteDB::Exec(const char* sql) {
  if (!db_)
    return SQLITE_MISUSE;
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

int SQLiteDB::Prepare(SQLiteStatement& statement, const char* sql) {
  statement.Finalize();
  if (!db_)
    return SQLITE_MISUSE;
  return sqlite3_prepare_v2(db_, sql, -1, &statement.stmt_, nullptr);
}

bool IsDamagedResult(int result) {
  const int primary = result & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

int CheckIntegrity(SQLiteDB& db) {
  // integrity_check rather than quick_check: only the full check compares every index with its
  // table, and a stale index is what makes a read return an old row after a save.
  SQLiteStatement statement;
  int result = db.Prepare(statement, "PRAGMA integrity_check(1)");
  if (result != SQLITE_OK)
    return result;
  result = statement.Step();
  if (result != SQLITE_ROW)
    return result == SQLITE_DONE ? SQLITE_CORRUPT : result;
  return statement.ColumnText(0) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
}

bool KeepDatabaseAside(const std::wstring& path, std::wstring* aside) {
  for (int i = 1; i <= kMaxAsideNames; ++i) {
    std::wstring name = path + L".damaged";
    if (i > 1)
      name += L"." + std::to_wstring(i);
    if (Exists(name) || Exists(name + L"-journal"))
      continue;
    if (!::MoveFileW(path.c_str(), name.c_str()))
      return false;
    const std::wstring journal = path + L"-journal";
    if (Exists(journal))
      ::MoveFileW(journal.c_str(), (name + L"-journal").c_str());
    if (aside)
      *aside = name;
    return true;
  }
  return false;
}

}  // namespace sorq
