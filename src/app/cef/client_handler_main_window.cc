// The main browser window's procedure: what closing it means (hide to the tray, ask, log out,
// close) and the two global hot keys (screenshot, developer tools).
#include "app/cef/client_handler.h"

#include "app/cef/handler/screenshot_flow.h"
#include "app/service/setting_service.h"
#include "app/utils/js_string_escape.h"
#include "app/utils/server_conf.h"
#include "app/window/windows_manager.h"
#include "base/log/log.h"
#include "base/util/string_util.h"

#ifdef TESSALY_TEST_HOOKS
#include "app/app/test_hooks.h"
#endif

namespace orbanel_cef {

LRESULT CALLBACK ClientHandler::MainWindowProc(HWND window, UINT message, WPARAM wparam,
                                               LPARAM lparam) {
  ClientHandler* client = GetInstance();
  if (!client) return 0;
  if (!client->main_browser) return ::DefWindowProcW(window, message, wparam, lparam);
  CefRefPtr<CefBrowser> hold = client->main_browser;
  switch (message) {
    case WM_CLOSE:
      return client->OnMainWindowClose(window, wparam, lparam);
    case WM_HOTKEY:
      return client->OnMainWindowHotKey(window, wparam, lparam);
    default:
      break;
  }
#ifdef TESSALY_TEST_HOOKS
  test_hooks::OnMainWindowMessage(message);
#endif
  return ::CallWindowProcW(client->saved_wnd_proc_, window, message, wparam, lparam);
}

LRESULT ClientHandler::OnMainWindowClose(HWND window, WPARAM wparam, LPARAM lparam) {
  // The question is modal and messages keep flowing meanwhile: a second close must not open a
  // second question on top of the first.
  if (exit_question_open_) return 0;
  WindowsManager* windows = WindowsManager::GetInstance();
  if (!windows->exit_requested && SettingService::GetInstance()->IsMinimizeToTray()) {
    ::ShowWindow(window, SW_HIDE);
    return 0;
  }
  if (windows->force_quit) return ::CallWindowProcW(saved_wnd_proc_, window, WM_CLOSE, wparam, lparam);
  if (!logout_sent_) {
    exit_question_open_ = true;
    const int answer =
        ::MessageBoxW(GetBrowserHwnd(), L"确定退出CorvaneTessaly？", L"提示", MB_OKCANCEL);
    exit_question_open_ = false;
    if (answer == IDCANCEL) {
      windows->exit_requested = false;
      return 0;
    }
  }
  VLOG(LV_APP, "receive wm_close");
  if (logout_sent_) return ::CallWindowProcW(saved_wnd_proc_, window, WM_CLOSE, wparam, lparam);
  logout_sent_ = true;
  std::string domain;
  ServerConf::GetInstance()->GetCorpCode(domain, false);
  if (domain.empty()) {
    main_browser->GetHost()->CloseBrowser(false);
    return 0;
  }
  // The page supplies its own token; the domain is outside text and goes in as a string literal.
  const std::wstring logout = EscapeJsSingleQuoted(velt::UTF8ToUTF16(domain) + L"/api/kefu/logout");
  const std::wstring script =
      velt::StringPrintfW(L"location.href='%s?token='+%s", logout.c_str(), L"window.setting.token");
  CefRefPtr<CefFrame> frame = main_browser->GetMainFrame();
  frame->ExecuteJavaScript(script, frame->GetURL(), 0);
  return 0;
}

LRESULT ClientHandler::OnMainWindowHotKey(HWND window, WPARAM wparam, LPARAM lparam) {
  if (static_cast<int>(lparam) == SettingService::GetInstance()->GetScreenshotHotKey()) {
    VLOG(LV_APP, "Hotkey to screen shot");
    StartScreenshot();
  } else {
    CefWindowInfo info;
    info.SetAsPopup(GetBrowserHwnd(), L"开发者工具");
    main_browser->GetHost()->ShowDevTools(info, this, CefBrowserSettings(), CefPoint());
  }
  return ::CallWindowProcW(saved_wnd_proc_, window, WM_HOTKEY, wparam, lparam);
}

}  // namespace orbanel_cef
