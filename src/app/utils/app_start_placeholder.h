#ifndef APP_UTILS_APP_START_PLACEHOLDER_H_
#define APP_UTILS_APP_START_PLACEHOLDER_H_

// PLACEHOLDER for the start-up's "app_start.h", which the client program brings: the version
// known to the automatic update check. The merge with the client program replaces this file.
struct UpdateCheckState {
  static UpdateCheckState* GetInstance() {
    static UpdateCheckState* state = new UpdateCheckState();
    return state;
  }
  int version = 0;
};

#endif  // APP_UTILS_APP_START_PLACEHOLDER_H_
