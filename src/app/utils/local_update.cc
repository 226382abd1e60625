/*
 * Decides at start-up whether a downloaded installer runs, and runs it only after checking it.
 * CheckLocalUpdate compares the flag file's version with the client's, passes a newer installer to
 * StartVerifiedInstaller, and deletes both files whenever it does not return true. The installer
 * stays open against writers from the signature check through its launch, and the process-wide
 * ExecuteUpdate is marked pending around that launch.
 */
#include "app/utils/local_update.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>

#include "app/utils/app_util.h"
#include "app/utils/installer_signature.h"
#include "app/utils/server_conf.h"
#include "base/file/file_util.h"
#include "base/log/log.h"

namespace orbanel_util {

ExecuteUpdate* ExecuteUpdate::GetInstance() {
  // Created on first call and never deleted, so the pointer stays valid through shutdown.
  static ExecuteUpdate* instance = new ExecuteUpdate();
  return instance;
}

}  // namespace orbanel_util

namespace {

bool FileExists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Holds the installer open for reading and denies writers, so the file that was checked is the
// file that starts.
class LockedFile {
 public:
  // Sharing only reads means any other open of the file with write access fails while this handle
  // lives.
  explicit LockedFile(const std::wstring& path)
      : handle_(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~LockedFile() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// Starts |installer| in update mode; true when it started. Unchecked: only the verified start
// below calls it.
bool StartInstaller(const std::wstring& installer) {
  HINSTANCE result = ::ShellExecuteW(nullptr, L"open", installer.c_str(), L"/tessaly-update=true",
                                     nullptr, SW_SHOW);
  // ShellExecuteW reports success as a value above 32; 32 or less is an error code.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace

void DeleteUpdateFiles() {
  velt::RemoveFile(GetUserFilePath(kUserFileUpdateFlag));
  velt::RemoveFile(GetUserFilePath(kUserFileUpdateInstaller));
}

void DeleteUpdateFilesAfterUpdate(int wait_ms) {
  velt::RemoveFile(GetUserFilePath(kUserFileUpdateFlag));
  const std::wstring installer = GetUserFilePath(kUserFileUpdateInstaller);
  constexpr int kRetryMs = 100;
  // With the default 10000 ms and 100 ms steps, up to 101 attempts are made, the last when waited
  // reaches 10000.
  for (int waited = 0;; waited += kRetryMs) {
    if (::DeleteFileW(installer.c_str())) return;
    const DWORD error = ::GetLastError();
    // A file already gone counts as deleted; other errors, such as a sharing violation while the
    // installer still runs, are retried.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || waited >= wait_ms)
      return;
    ::Sleep(kRetryMs);
  }
}

int ReadUpdateFlagVersion() {
  std::string text;
  if (!velt::ReadWholeFile(GetUserFilePath(kUserFileUpdateFlag), text)) return 0;
  // atoi reads the leading digits, so "123abc" gives 123 and text without a leading number gives
  // 0.
  return std::atoi(text.c_str());
}

bool StartVerifiedInstaller(std::string& reason) {
  const std::wstring installer = GetUserFilePath(kUserFileUpdateInstaller);
  // Held until the installer has started, so the file that was checked is the file that runs.
  LockedFile file(installer);
  if (!file.valid()) {
    reason = "cannot be opened: " + std::to_string(::GetLastError());
    return false;
  }
  if (!IsTrustedInstaller(file.get(), installer,
                          ServerConf::GetInstance()->GetUpdateSignerSha256(), reason))
    return false;
  orbanel_util::ExecuteUpdate* update = orbanel_util::ExecuteUpdate::GetInstance();
  // Set before the launch so the update is already pending when the installer starts; cleared
  // again if the launch fails.
  update->update_pending = true;
  if (StartInstaller(installer)) return true;
  update->update_pending = false;
  reason = "did not start: " + std::to_string(::GetLastError());
  return false;
}

bool CheckLocalUpdate() {
  const std::wstring flag = GetUserFilePath(kUserFileUpdateFlag);
  const std::wstring installer = GetUserFilePath(kUserFileUpdateInstaller);
  if (!FileExists(flag) || !FileExists(installer)) return false;
  const int client_version = ServerConf::GetInstance()->GetClientVersion();
  const int flag_version = ReadUpdateFlagVersion();
  VLOG(LV_APP, "check local update flag version : %d, client_ver: %d", flag_version,
       client_version);
  // An equal or older flag version falls through to deletion, since that installer is not needed.
  if (client_version < flag_version) {
    std::string reason;
    if (StartVerifiedInstaller(reason)) return true;
    VLOG(LV_ERR, "update installer refused: %s", reason.c_str());
  }
  DeleteUpdateFiles();
  return false;
}
