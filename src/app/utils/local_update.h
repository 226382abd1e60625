#ifndef APP_UTILS_LOCAL_UPDATE_H_
#define APP_UTILS_LOCAL_UPDATE_H_

#include <string>

namespace orbanel_util {

// The process-wide update starter: remembers that a newer installer is being started.
class ExecuteUpdate {
 public:
  static ExecuteUpdate* GetInstance();
  virtual ~ExecuteUpdate() = default;
  bool update_pending = false;
};

}  // namespace orbanel_util

// At the start of the browser process: when a downloaded installer ("update.exe" with its
// "update_flag") is newer than this client, is signed by our pinned signer and starts, true (the
// caller ends). Otherwise both files are deleted (an untrusted or unstartable installer is not
// tried again at the next start) and false; false without deleting anything when one of the
// two files is missing.
bool CheckLocalUpdate();

// The one way a downloaded installer runs: "update.exe" of the user-data folder is held open
// against writers, must be signed by the signer pinned in the server configuration, and is then
// started in update mode with the update marked pending. False with |reason| when it is refused
// or does not start (nothing pending then); the files are left for the caller to delete.
bool StartVerifiedInstaller(std::string& reason);

// Deletes the downloaded installer and its "update_flag".
void DeleteUpdateFiles();

// Deletes both at the first start after an update ("/afterupdate=1"). The installer that started
// this client is "update.exe" itself and is still ending; a running program's file cannot be
// deleted, so the deletion is tried again for up to |wait_ms| until that process has gone.
void DeleteUpdateFilesAfterUpdate(int wait_ms = 10000);

// The version code in "update_flag" (its leading number, 0 without one or without the file).
int ReadUpdateFlagVersion();

#endif  // APP_UTILS_LOCAL_UPDATE_H_
