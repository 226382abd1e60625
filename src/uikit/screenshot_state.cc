/*
 * A function-local static holds the single state, made on the first call.
 */
#include "uikit/screenshot_state.h"

ScreenshotState& GetScreenshotState() {
  static ScreenshotState state;
  return state;
}
