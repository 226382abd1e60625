#ifndef APP_UTILS_LOCAL_UPDATE_PLACEHOLDER_H_
#define APP_UTILS_LOCAL_UPDATE_PLACEHOLDER_H_

// PLACEHOLDER for the client program's "local_update.h": the one verification of a downloaded
// installer (held open, signed by the pinned signer, then started) and the "update_flag" reader.
// Until the merge with the client program replaces this file, every installer is refused.
#include <cstdlib>
#include <string>

#include "app/utils/app_util.h"
#include "base/file/file_util.h"

// Starts "update.exe" in update mode when it passes the verification; |reason| says why not.
inline bool StartVerifiedInstaller(std::string& reason) {
  reason = "no installer verification in this build";
  return false;
}

// The version code in "update_flag" (its leading number, 0 without one or without the file).
inline int ReadUpdateFlagVersion() {
  std::string text;
  if (!velt::ReadWholeFile(GetUserFilePath(kUserFileUpdateFlag), text))
    return 0;
  return std::atoi(text.c_str());
}

#endif  // APP_UTILS_LOCAL_UPDATE_PLACEHOLDER_H_
