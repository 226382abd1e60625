// The screenshot flow's view of the program: settings, the main browser, the capture window,
// the clipboard and the engine's UI-thread tasks.
#include "app/cef/client_handler.h"
#include "app/cef/handler/screenshot_flow.h"
#include "app/service/setting_service.h"
#include "app/utils/app_util.h"
#include "app/utils/clipboard_util.h"
#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"
#include "uikit/capture_window.h"

namespace {

void RunTask(std::function<void()> task) { task(); }

CefRefPtr<CefBrowser> MainBrowser() {
  orbanel_cef::ClientHandler* client = orbanel_cef::ClientHandler::GetInstance();
  return client ? client->main_browser : nullptr;
}

class ClientScreenshotHost : public ScreenshotHost {
 public:
  int ShotHidden() override { return SettingService::GetInstance()->GetInt("shot_hidden"); }
  HWND MainWindow() override {
    CefRefPtr<CefBrowser> browser = MainBrowser();
    return browser ? browser->GetHost()->GetWindowHandle() : nullptr;
  }
  bool CreateCaptureWindow() override {
    // A skinned window deletes itself with its final message.
    CaptureWindow* capture = new CaptureWindow(GetUserResDir());
    capture->SetSendInfo(L"");
    HWND window = capture->Create(nullptr, L"CaptureWindow", WS_POPUP, 0, false, RECT{0, 0, 0, 0});
    // After a failed creation the object may be gone already: it is not touched again.
    if (!window || !::IsWindow(window)) return false;
    ::ShowWindow(window, SW_SHOWNORMAL);
    return true;
  }
  void PostDelayed(std::function<void()> task, int delay_ms) override {
    CefPostDelayedTask(TID_UI, base::Bind(&RunTask, std::move(task)), delay_ms);
  }
  void CopyImageFileToClipboard(const std::wstring& path) override {
    ::CopyImageFileToClipboard(path);
  }
  void PasteIntoPage() override {
    CefRefPtr<CefBrowser> browser = MainBrowser();
    if (!browser) return;
    CefRefPtr<CefFrame> frame = browser->GetFocusedFrame();
    if (!frame) frame = browser->GetMainFrame();
    if (frame) frame->Paste();
  }
};

}  // namespace

ScreenshotHost* DefaultScreenshotHost() {
  static ClientScreenshotHost host;
  return &host;
}
