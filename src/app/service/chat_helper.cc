#include "app/service/chat_helper.h"

#include "app/service/chat_helper_client_host.h"
#include "app/service/setting_service.h"
#include "app/utils/clipboard_util.h"
#include "app/utils/server_conf.h"
#include "base/log/log.h"
#include "base/util/string_util.h"

namespace orbanel_service {
namespace {

constexpr int kTickMs = 100;
constexpr int kWidth = 410;
constexpr int kHeight = 600;
const char kQuickInputPath[] = "/helper/quickinput/person";
const char kOpenKey[] = "chatHelperOpen";

// The screen's pixels per logical pixel, measured once per process.
float DpiFactor() {
  static const float factor = [] {
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen) ::ReleaseDC(nullptr, screen);
    return dpi / 96.0f;
  }();
  return factor;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[1000] = {};
  ::GetClassNameW(window, name, 1000);
  return name;
}

std::wstring TitleOf(HWND window) {
  wchar_t title[1000] = {};
  ::GetWindowTextW(window, title, 1000);
  return title;
}

// Finds the first visible, maximisable QQ chat window.
BOOL CALLBACK FindQqChatWindowProc(HWND window, LPARAM found) {
  if (!::IsWindowVisible(window) || !(::GetWindowLongW(window, GWL_STYLE) & WS_MAXIMIZEBOX))
    return TRUE;
  if (ClassOf(window) != L"TXGuiFoundation" || !IsQqChatTitle(TitleOf(window))) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Centres |window| on the work area of its monitor.
void CentreOnWorkArea(HWND window) {
  RECT rect = {};
  ::GetWindowRect(window, &rect);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  ::SetWindowPos(window, nullptr, (work.left + work.right - width) / 2,
                 (work.top + work.bottom - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PressKey(BYTE key, bool down) { ::keybd_event(key, 0, down ? 0 : KEYEVENTF_KEYUP, 0); }

}  // namespace

constexpr wchar_t ChatHelper::kWindowClass[];
constexpr wchar_t ChatHelper::kWindowTitle[];

ChatHelper* ChatHelper::GetInstance() {
  static ChatHelper helper;
  return &helper;
}

ChatHelper::ChatHelper() : client_host_(new ClientChatHelperHost()) {
  RegisterForBrowserCloses();
}

ChatHelper::~ChatHelper() = default;

ChatHelperHost* ChatHelper::host() const {
  return test_host_ ? test_host_ : client_host_.get();
}

void ChatHelper::SetHostForTesting(ChatHelperHost* host) {
  test_host_ = host;
  RegisterForBrowserCloses();
}

// Kept for the client's life, so every close of the assistant is seen (not only the first
// close of any browser).
void ChatHelper::RegisterForBrowserCloses() {
  close_registration_.reset();
  close_registration_ =
      host()->AddBrowserClosedCallback(BindWeak(&ChatHelper::OnBrowserClosed, this));
}

HWND ChatHelper::FindAssistantWindow() { return ::FindWindowW(kWindowClass, kWindowTitle); }

bool ChatHelper::Toggle() {
  HWND window = FindAssistantWindow();
  SettingService* settings = SettingService::GetInstance();
  if (!settings->GetBool(kOpenKey)) {
    settings->SetIntAndSave(kOpenKey, 1);
    if (window) ::PostMessageW(window, WM_CLOSE, 0, 0);
    return false;
  }
  settings->SetIntAndSave(kOpenKey, 0);
  if (window) return false;
  const std::string url = ServerConf::GetInstance()->domain() + kQuickInputPath;
  const float dpi = DpiFactor();
  if (!host()->CreateAssistantBrowser(url, kWindowTitle, static_cast<int>(kWidth * dpi),
                                      static_cast<int>(kHeight * dpi))) {
    VLOG(LV_ERR, "[chat]cannot create the assistant's browser");
    return false;
  }
  PostNextTick();
  return true;
}

void ChatHelper::OnBrowserClosed(HWND window) {
  if (!window || (window != assistant_ && window != FindAssistantWindow())) return;
  SettingService::GetInstance()->SetIntAndSave(kOpenKey, 1);
}

void ChatHelper::ResetFollowState() {
  shown_ = false;
  was_foreground_ = false;
  last_rect_ = RECT{};
  assistant_ = nullptr;
  tracked_qq_ = nullptr;
  dock_target_ = nullptr;
  dock_kind_ = kDockNone;
  centred_once_ = false;
}

HWND ChatHelper::FindTarget(DockKind* kind) {
  const HWND front = ::GetForegroundWindow();
  HWND wechat = ::FindWindowW(L"ChatWnd", nullptr);
  if (!wechat) wechat = ::FindWindowW(L"WeChatMainWndForPC", nullptr);
  if (wechat && wechat == front) {
    *kind = kDockWeChat;
    return wechat;
  }
  *kind = kDockNone;
  if (!::FindWindowW(L"TXGuiFoundation", nullptr)) return nullptr;
  if (!(tracked_qq_ && ::IsWindow(tracked_qq_) && tracked_qq_ == front)) {
    tracked_qq_ = nullptr;
    ::EnumWindows(&FindQqChatWindowProc, reinterpret_cast<LPARAM>(&tracked_qq_));
    if (!(tracked_qq_ && ::IsWindow(tracked_qq_) && tracked_qq_ == front)) return nullptr;
  }
  *kind = kDockQq;
  return tracked_qq_;
}

void ChatHelper::DockBeside(HWND assistant, HWND target, DockKind kind) {
  WINDOWINFO info = {};
  info.cbSize = sizeof(info);
  RECT own = {};
  if (::GetWindowInfo(target, &info) && ::GetWindowRect(assistant, &own)) {
    const RECT rect = DockRect(kind, info.rcWindow, own.right - own.left);
    ::SetWindowPos(assistant, target, rect.left, rect.top, rect.right - rect.left,
                   rect.bottom - rect.top, SWP_NOACTIVATE);
    const bool came_to_front = !was_foreground_ && ::GetForegroundWindow() == target;
    if (!::EqualRect(&rect, &last_rect_) || came_to_front) {
      dock_target_ = target;
      last_rect_ = rect;
    }
  }
  if (!shown_) {
    ::ShowWindow(assistant, SW_SHOWNOACTIVATE);
    shown_ = true;
  }
}

void ChatHelper::CentreOrHide(HWND assistant, bool have_target) {
  if (!have_target && !centred_once_) {
    ::ShowWindow(assistant, SW_SHOW);
    CentreOnWorkArea(assistant);
    centred_once_ = true;
    return;
  }
  const bool target_away = !::IsWindow(dock_target_) || !::IsWindowVisible(dock_target_) ||
                           ::IsIconic(dock_target_);
  if (shown_ && target_away) {
    ::ShowWindow(assistant, SW_HIDE);
    shown_ = false;
  }
}

void ChatHelper::FollowTick() {
  const HWND assistant = FindAssistantWindow();
  if (!assistant) {
    ResetFollowState();
    return;
  }
  assistant_ = assistant;
  DockKind kind = kDockNone;
  const HWND target = FindTarget(&kind);
  dock_kind_ = kind;
  if (target && ::IsWindowVisible(target))
    DockBeside(assistant, target, kind);
  else
    CentreOrHide(assistant, target != nullptr);
  const HWND front = ::GetForegroundWindow();
  was_foreground_ = target ? front == target : front == nullptr;
  PostNextTick();
}

void ChatHelper::PostNextTick() {
  host()->PostDelayedTask(BindWeak(&ChatHelper::FollowTick, this), kTickMs);
}

void ChatHelper::SendMessage(const std::string& text, bool send) {
  const HWND target = dock_target_;
  if (!target) return;
  ::SetForegroundWindow(target);
  WINDOWINFO info = {};
  info.cbSize = sizeof(info);
  if (!::GetWindowInfo(target, &info)) return;
  // Keys go to whichever window is in front: type only into the chat window.
  if (::GetForegroundWindow() != target) {
    VLOG(LV_WAR, "[chat]the chat window did not come to the front; nothing sent");
    return;
  }
  const int width = info.rcWindow.right - info.rcWindow.left;
  const int height = info.rcWindow.bottom - info.rcWindow.top;
  const LPARAM point = MAKELPARAM(width / 2, height - 60);  // inside the message box
  ::SendMessageW(target, WM_LBUTTONDOWN, 0, point);
  ::SendMessageW(target, WM_LBUTTONUP, 0, point);
  if (!SetClipboardText(velt::UTF8ToUTF16(text))) {
    VLOG(LV_WAR, "[chat]the clipboard could not be written; nothing sent");
    return;
  }
  if (::GetForegroundWindow() != target) {
    VLOG(LV_WAR, "[chat]the chat window left the front; nothing sent");
    return;
  }
  PressKey(VK_CONTROL, true);
  PressKey('V', true);
  PressKey('V', false);
  PressKey(VK_CONTROL, false);
  if (!send) return;
  const bool ctrl = !SettingService::GetInstance()->GetBool("useCtrlEnter");
  if (ctrl) PressKey(VK_CONTROL, true);
  PressKey(VK_RETURN, true);
  PressKey(VK_RETURN, false);
  if (ctrl) PressKey(VK_CONTROL, false);
}

}  // namespace orbanel_service
