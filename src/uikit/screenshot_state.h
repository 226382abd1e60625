// What the capture window reports to the one that opened it: the process-wide state of the
// screenshot flow. The browser host sets it before it opens a capture window; the window clears
// the running flag and calls the completion when it goes away. UI thread only.
#ifndef UIKIT_SCREENSHOT_STATE_H_
#define UIKIT_SCREENSHOT_STATE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ScreenshotState {
  // A capture window is open.
  bool running = false;
  // The capture ended in the normal output mode: ok and the PNG's path (empty after a cancel).
  std::function<void(bool ok, std::wstring path)> png_done;
  // The second output mode's completion (the picture as bytes); no caller selects that mode.
  std::function<void(bool ok, std::vector<uint8_t> bitmap)> bitmap_done;
};

// Created on first use, destroyed at program exit.
ScreenshotState& GetScreenshotState();

#endif  // UIKIT_SCREENSHOT_STATE_H_
