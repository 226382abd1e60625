/*
 * Builds paths in the per-user data folder and sets up the process log there. Every path goes
 * through GetUserDataDir, which creates the folder on each call. Its base is the test override
 * when one is set, otherwise velt::GetLocalAppDataDir. The kind numbers from the header map to
 * fixed file names or to time-stamped log stems. InitLog trims or removes old logs before it
 * points the logger at the client log's folder.
 */
#include "app/utils/app_util.h"

#include <windows.h>
#include <shlobj.h>

#include "base/file/file_util.h"
#include "base/log/log.h"
#include "base/util/string_util.h"

namespace {

constexpr wchar_t kUserDataSubDir[] = L"Corvane\\Tessaly";

// 1048576 bytes; the trim limits below are multiples of it.
constexpr int64_t kMiB = 1024 * 1024;

// A function-local static, so the override exists on first use from any caller; empty means no
// override.
std::wstring& LocalAppDataOverride() {
  static std::wstring dir;
  return dir;
}

std::wstring LocalAppDataDir() {
  const std::wstring& override_dir = LocalAppDataOverride();
  // kUserDataSubDir is appended with no separator, so the base must end in one, as the test hook's
  // comment requires.
  return override_dir.empty() ? velt::GetLocalAppDataDir() : override_dir;
}

bool IsDirectory(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  // A missing or unreadable path gives INVALID_FILE_ATTRIBUTES. A plain file at the path is not a
  // directory, so EnsureDirectory still tries to create the tree.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates the folder (and its parents) when it is not there. A failure shows later, when a file
// in it cannot be written.
void EnsureDirectory(const std::wstring& path) {
  if (!IsDirectory(path))
    velt::CreateDirectoryTree(path);
}

// An unknown kind gives an empty name, so GetUserFilePath returns the folder followed by "\".
const wchar_t* UserFileName(int kind) {
  switch (kind) {
    case kUserFileClientLog: return L"tessaly_log.txt";
    case kUserFileOldClientLog: return L"orbanel_log.txt";
    case kUserFileWebLog: return L"web_log.txt";
    case kUserFileHttpLog: return L"tessaly_http_log.txt";
    case kUserFileVoipLog: return L"voip.log";
    case kUserFileVoipMediaLog: return L"voip.log_mediaConsole.log";
    case kUserFileUpdateFlag: return L"update_flag";
    case kUserFileUpdateInstaller: return L"update.exe";
    case kUserFileUploadHost: return L"uploadhost";
    case kUserFileDumpList: return L"dumplist";
    default: return L"";
  }
}

const wchar_t* TimestampedLogStem(int kind) {
  switch (kind) {
    case kTimestampedLogPing: return L"tessaly_log_ping";
    case kTimestampedLogTracert: return L"tessaly_log_tracert";
    case kTimestampedLogHttp: return L"tessaly_log_http";
    // Any other kind, including unknown values, falls back to the client log's stem.
    default: return L"tessaly_log";
  }
}

// The SDK's logs: its trace is cut like ours, by the same trim; its media console log grows much
// faster and is dropped outright once it is very large.
void TrimVoipLogs() {
  const std::wstring trace = GetUserFilePath(kUserFileVoipLog);
  // A negative size is taken as no trace file; the function returns, so the media log is not
  // touched either.
  if (velt::GetFileSize(trace) < 0)
    return;
  velt::KeepFileTail(trace, 4 * kMiB, 2 * kMiB);
  const std::wstring media = GetUserFilePath(kUserFileVoipMediaLog);
  // For example, a 25 MiB media log is deleted, while a 15 MiB one goes to KeepFileTail with
  // limits of 10 and 5 MiB.
  if (velt::GetFileSize(media) > 20 * kMiB)
    velt::RemoveFile(media);
  else
    velt::KeepFileTail(media, 10 * kMiB, 5 * kMiB);
}

}  // namespace

std::wstring GetUserDataDir() {
  const std::wstring dir = LocalAppDataDir() + kUserDataSubDir;
  EnsureDirectory(dir);
  return dir;
}

std::wstring GetUserResDir() {
  const std::wstring dir = GetUserDataDir() + L"\\res\\";
  EnsureDirectory(dir);
  return dir;
}

std::wstring GetDomainConfPath() {
  return GetUserDataDir() + L"\\domain_cof";
}

std::wstring GetUserFilePath(int kind) {
  return GetUserDataDir() + L"\\" + UserFileName(kind);
}

std::wstring GetTimestampedLogPath(int kind) {
  SYSTEMTIME now = {};
  ::GetLocalTime(&now);
  // The zero-padded fields give fixed-width names that sort by the time of the call.
  return velt::StringPrintfW(L"%s\\%s_%04d%02d%02d_%02d%02d%02d.txt", GetUserDataDir().c_str(),
                             TimestampedLogStem(kind), now.wYear, now.wMonth, now.wDay,
                             now.wHour, now.wMinute, now.wSecond);
}

std::wstring GetDesktopDir() {
  wchar_t path[MAX_PATH] = {};
  // A shell failure, or success with an empty buffer, gives an empty result.
  if (!::SHGetSpecialFolderPathW(nullptr, path, CSIDL_DESKTOPDIRECTORY, FALSE) || !path[0])
    return std::wstring();
  return std::wstring(path) + L"\\";
}

void InitLog() {
  // The earlier client's log is deleted outright, not trimmed.
  velt::RemoveFile(GetUserFilePath(kUserFileOldClientLog));
  velt::ShrinkLogFile(GetUserFilePath(kUserFileWebLog).c_str(), 2 * kMiB, 1 * kMiB);
  velt::ShrinkLogFile(GetUserFilePath(kUserFileClientLog).c_str(), 10 * kMiB, 5 * kMiB);
  velt::ShrinkLogFile(GetUserFilePath(kUserFileHttpLog).c_str(), 2 * kMiB, 1 * kMiB);
  TrimVoipLogs();

  // This comes after the trims, so the logger is configured only once the old files are cut.
  velt::LogInterface* log = velt::Log_Impl::GetInstance();
  log->SetDirectory(velt::ExtractDirectory(GetUserFilePath(kUserFileClientLog)).c_str());
  log->SetFileName(L"tessaly_log");
  log->AddFlags(velt::LOG_PLAIN_NAME);
  log->SetLevel(velt::LV_APP);
}

void SetLocalAppDataDirForTesting(const std::wstring& dir) {
  LocalAppDataOverride() = dir;
}
