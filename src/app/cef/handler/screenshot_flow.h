#ifndef APP_CEF_HANDLER_SCREENSHOT_FLOW_H_
#define APP_CEF_HANDLER_SCREENSHOT_FLOW_H_

#include <windows.h>

#include <functional>
#include <string>

#include "app/cef/handler/bridge_query.h"
#include "uikit/screenshot_state.h"

// A screenshot, from the page (image/screenshot) or the hot key: optionally minimise the main
// window, open the full-screen capture window a moment later, and when it closes answer the
// page's held query, bring the main window back and paste the picture into the page.
//
// Thread: the engine's UI thread, all of it (the capture window runs there too).

// The capture state it shares with the capture window: |running| is true exactly while a capture
// window is open; the window clears it when it goes away and then calls |png_done|.

// What the flow needs of the rest of the client. The program sets its own when it sets up the
// bridge (DefaultScreenshotHost); tests set a double. Without one a start does nothing.
class ScreenshotHost {
 public:
  virtual ~ScreenshotHost() = default;
  virtual int ShotHidden() = 0;
  // The main browser's window; null without a main browser.
  virtual HWND MainWindow() = 0;
  // Creates and shows the capture window over the user's picture folder; false when it could
  // not be created.
  virtual bool CreateCaptureWindow() = 0;
  virtual void PostDelayed(std::function<void()> task, int delay_ms) = 0;
  virtual void CopyImageFileToClipboard(const std::wstring& path) = 0;
  // Pastes the clipboard into the main browser's focused frame (its main frame when none).
  virtual void PasteIntoPage() = 0;
};
void SetScreenshotHost(ScreenshotHost* host);
ScreenshotHost* DefaultScreenshotHost();

// Holds the page's screenshot query until the capture ends. A query held before is answered
// with a failure first, so the page never waits forever on it.
void HoldScreenshotQuery(orbanel_cef::QueryCallback callback);

// Starts a capture (the hot key's capture holds no query of its own).
void StartScreenshot();

// The steps of the flow, posted as engine tasks.
void OpenCaptureWindow(bool minimised);
void OnScreenshotDone(bool ok, const std::wstring& path);
void PasteScreenshot(const std::wstring& path);

#endif  // APP_CEF_HANDLER_SCREENSHOT_FLOW_H_
