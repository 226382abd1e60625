// Holds an exclusive lock on a SQLite database, as a second client, a backup tool or a virus
// scanner would:
//   db_lock_holder <database> <ready event> <release event> <most ms>
// Takes the lock, signals |ready|, and lets go when |release| is signalled or after |most ms|.
#include <sqlite3.h>
#include <windows.h>

#include <stdlib.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) return 2;
  sqlite3* db = nullptr;
  if (sqlite3_open16(argv[1], &db) != SQLITE_OK) return 3;
  if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) return 4;
  HANDLE ready = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
  HANDLE release = ::OpenEventW(SYNCHRONIZE, FALSE, argv[3]);
  if (!ready || !release) return 5;
  ::SetEvent(ready);
  ::WaitForSingleObject(release, static_cast<DWORD>(_wtoi(argv[4])));
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  ::CloseHandle(ready);
  ::CloseHandle(release);
  return 0;
}
