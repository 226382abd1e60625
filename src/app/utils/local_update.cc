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
  static ExecuteUpdate* instance = new ExecuteUpdate();
  return instance;
}

}  // namespace orbanel_util

namespace {

bool FileExists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void DeleteUpdateFiles() {
  velt::RemoveFile(GetUserFilePath(kUserFileUpdateFlag));
  velt::RemoveFile(GetUserFilePath(kUserFileUpdateInstaller));
}

// Holds the installer open for reading and denies writers, so the file that was checked is the
// file that starts.
class LockedFile {
 public:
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

}  // namespace

int ReadUpdateFlagVersion() {
  std::string text;
  if (!velt::ReadWholeFile(GetUserFilePath(kUserFileUpdateFlag), text)) return 0;
  return std::atoi(text.c_str());
}

bool StartInstaller() {
  const std::wstring installer = GetUserFilePath(kUserFileUpdateInstaller);
  HINSTANCE result = ::ShellExecuteW(nullptr, L"open", installer.c_str(), L"/tessaly-update=true",
                                     nullptr, SW_SHOW);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

bool CheckLocalUpdate() {
  const std::wstring flag = GetUserFilePath(kUserFileUpdateFlag);
  const std::wstring installer = GetUserFilePath(kUserFileUpdateInstaller);
  if (!FileExists(flag) || !FileExists(installer)) return false;
  const int client_version = ServerConf::GetInstance()->GetClientVersion();
  const int flag_version = ReadUpdateFlagVersion();
  VLOG(LV_APP, "check local update flag version : %d, client_ver: %d", flag_version,
       client_version);
  if (client_version < flag_version) {
    bool started = false;
    {
      LockedFile file(installer);
      std::string reason;
      if (!file.valid()) {
        VLOG(LV_ERR, "update installer cannot be opened: %lu", ::GetLastError());
      } else if (!IsTrustedInstaller(file.get(), installer,
                                     ServerConf::GetInstance()->GetUpdateSignerSha256(), reason)) {
        VLOG(LV_ERR, "update installer refused: %s", reason.c_str());
      } else {
        orbanel_util::ExecuteUpdate::GetInstance()->update_pending = true;
        started = StartInstaller();
        if (!started) VLOG(LV_ERR, "update installer did not start: %lu", ::GetLastError());
      }
    }
    if (started) return true;
    orbanel_util::ExecuteUpdate::GetInstance()->update_pending = false;
  }
  DeleteUpdateFiles();
  return false;
}
