#ifndef APP_UTILS_APP_UTIL_H_
#define APP_UTILS_APP_UTIL_H_

#include <string>

// The client's per-user folder and the fixed files in it.

// Fixed files of the user-data folder.
enum UserFileKind {
  kUserFileClientLog = 1,         // "tessaly_log.txt"
  kUserFileOldClientLog = 2,      // "orbanel_log.txt", left by an earlier client
  kUserFileWebLog = 3,            // "web_log.txt", the browser engine's log
  kUserFileHttpLog = 4,           // "tessaly_http_log.txt", the HTTP library's log
  kUserFileVoipLog = 5,           // "voip.log", the VoIP SDK's trace
  kUserFileVoipMediaLog = 6,      // "voip.log_mediaConsole.log"
  kUserFileUpdateFlag = 7,        // "update_flag"
  kUserFileUpdateInstaller = 8,   // "update.exe"
  kUserFileUploadHost = 9,        // "uploadhost"
  kUserFileDumpList = 10,         // "dumplist"
};

// Stems of the time-stamped network-test outputs.
enum TimestampedLogKind {
  kTimestampedLogPing = 1,     // "tessaly_log_ping"
  kTimestampedLogTracert = 2,  // "tessaly_log_tracert"
  kTimestampedLogHttp = 3,     // "tessaly_log_http"
};

// "<local application data>\Corvane\Tessaly", without a trailing separator. Every call makes
// sure the folder exists (with its parents).
std::wstring GetUserDataDir();

// The picture folder "<user data>\res\", with its trailing separator, created when missing.
std::wstring GetUserResDir();

// "<user data>\domain_cof": the domain saved by the domain window.
std::wstring GetDomainConfPath();

// "<user data>\<file name of kind>"; a value that names no file gives "<user data>\".
std::wstring GetUserFilePath(int kind);

// "<user data>\<stem>_YYYYMMDD_hhmmss.txt" with the local time of the call.
std::wstring GetTimestampedLogPath(int kind);

// The user's desktop folder with a trailing "\"; empty when the shell cannot name it, so that
// callers report their copy to the desktop as failed.
std::wstring GetDesktopDir();

// Trims or deletes old logs in the user-data folder and points the process logger at
// "tessaly_log.txt". Every client process runs it once, before logging anything.
void InitLog();

// Test hook: use |dir| (with a trailing separator) as the local application-data folder;
// an empty text returns to the system's folder.
void SetLocalAppDataDirForTesting(const std::wstring& dir);

#endif  // APP_UTILS_APP_UTIL_H_
