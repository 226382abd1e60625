/*
 * Drives one screenshot from start to paste through state kept in this file. StartScreenshot may
 * minimise the main window when it is in front, then posts OpenCaptureWindow, which marks the
 * shared capture state running and gives it OnScreenshotDone as the call made when the window
 * closes. OnScreenshotDone posts PasteScreenshot for a saved picture, restores the window if this
 * flow minimised it, and answers the query kept by HoldScreenshotQuery. Each step does nothing
 * while no host is set.
 */
#include "app/cef/handler/screenshot_flow.h"

#include "base/log/log.h"

namespace {

ScreenshotHost* g_host = nullptr;
orbanel_cef::QueryCallback g_screenshot_callback;
// Whether the current flow minimised the main window; OnScreenshotDone reads it to decide whether
// to restore the window.
bool g_screenshot_minimised = false;

void RestoreAndActivate(HWND window) {
  ::ShowWindow(window, ::IsIconic(window) ? SW_RESTORE : SW_SHOW);
  ::SetForegroundWindow(window);
}

void AnswerHeldQuery(bool success) {
  if (!g_screenshot_callback) return;
  // Cleared before replying, so any later call finds no held query and each query is answered at
  // most once.
  orbanel_cef::QueryCallback callback = g_screenshot_callback;
  g_screenshot_callback = nullptr;
  if (success)
    callback->Success("200");
  else
    callback->Failure(-1, "");
}

}  // namespace

void SetScreenshotHost(ScreenshotHost* host) { g_host = host; }

void HoldScreenshotQuery(orbanel_cef::QueryCallback callback) {
  AnswerHeldQuery(false);
  g_screenshot_callback = callback;
}

void StartScreenshot() {
  if (!g_host) return;
  ScreenshotHost& host = *g_host;
  bool minimise = false;
  // The window is minimised only when the setting is positive and the main window is the
  // foreground window.
  if (host.ShotHidden() > 0) {
    HWND window = host.MainWindow();
    if (window && ::IsWindow(window) && ::GetForegroundWindow() == window) {
      ::ShowWindow(window, SW_MINIMIZE);
      minimise = true;
    }
  }
  // A minimised window gets 500 ms to leave the screen before the capture opens; otherwise the
  // capture opens after 1 ms.
  host.PostDelayed([minimise] { OpenCaptureWindow(minimise); }, minimise ? 500 : 1);
}

void OpenCaptureWindow(bool minimised) {
  if (!g_host) return;
  g_screenshot_minimised = minimised;
  ScreenshotState& state = GetScreenshotState();
  if (!state.running) {
    state.running = true;
    state.png_done = &OnScreenshotDone;
    if (g_host->CreateCaptureWindow()) return;  // the flow goes on when the window closes
    // Nothing will ever clear the flag or answer the page: do both now.
    VLOG(LV_ERR, "screenshot window create failed.");
    state.running = false;
    state.png_done = nullptr;
    if (minimised) {
      HWND window = g_host->MainWindow();
      if (window && ::IsWindow(window)) RestoreAndActivate(window);
    }
    AnswerHeldQuery(false);
    return;
  }
  // A capture window is open already and keeps its own flow: this start only brings back what
  // it minimised and answers the held query.
  OnScreenshotDone(false, std::wstring());
}

void OnScreenshotDone(bool ok, const std::wstring& path) {
  VLOG(LV_APP, "screenshot callback.");
  if (!g_host) return;
  // The paste is posted, so it runs after the restore and the query answer below.
  if (ok) g_host->PostDelayed([path] { PasteScreenshot(path); }, 100);
  if (g_screenshot_minimised) {
    HWND window = g_host->MainWindow();
    if (!window || !::IsWindow(window)) return;
    RestoreAndActivate(window);
  }
  AnswerHeldQuery(true);
}

void PasteScreenshot(const std::wstring& path) {
  VLOG(LV_APP, "screenshot end.");
  if (!g_host) return;
  g_host->CopyImageFileToClipboard(path);
  g_host->PasteIntoPage();
}
