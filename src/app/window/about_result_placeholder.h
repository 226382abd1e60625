#ifndef APP_WINDOW_ABOUT_RESULT_PLACEHOLDER_H_
#define APP_WINDOW_ABOUT_RESULT_PLACEHOLDER_H_

// PLACEHOLDER for the about window, which takes the manual update check's result. Until it
// exists the result is dropped; the about window replaces this file.
#include "app/window/update_check.h"

inline void ShowManualUpdateResult(const UpdateCheckResult&) {}

#endif  // APP_WINDOW_ABOUT_RESULT_PLACEHOLDER_H_
