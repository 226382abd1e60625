#ifndef APP_UTILS_UPDATE_CHECK_STATE_H_
#define APP_UTILS_UPDATE_CHECK_STATE_H_

// The version known to the automatic update check; created with 0 when the main browser exists.
// UI thread only.
struct UpdateCheckState {
  static UpdateCheckState* GetInstance();
  int version = 0;
};

#endif  // APP_UTILS_UPDATE_CHECK_STATE_H_
