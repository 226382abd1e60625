#ifndef APP_UTILS_LOCAL_UPDATE_PLACEHOLDER_H_
#define APP_UTILS_LOCAL_UPDATE_PLACEHOLDER_H_

// PLACEHOLDER for the client program's "local_update.h": the one verification of a downloaded
// installer (held open, signed by the pinned signer, then started).
// Until the merge with the client program replaces this file, every installer is refused.
#include <string>

#include "app/utils/local_update.h"

// Starts "update.exe" in update mode when it passes the verification; |reason| says why not.
inline bool StartVerifiedInstaller(std::string& reason) {
  reason = "no installer verification in this build";
  return false;
}

#endif  // APP_UTILS_LOCAL_UPDATE_PLACEHOLDER_H_
