/*
 * Keeps one notification-area icon in step with an agent status and a blink. Init loads two icons
 * per status into a map keyed frame + status × 2. It then makes a hidden window whose procedure
 * hands timer, icon-callback and taskbar-restart messages to the single instance, and shows frame
 * 0 of the start status. SetIcon looks up a key and passes the icon to Update, which adds the
 * entry on first use and modifies it after that. Blinking is a timer on the hidden window that
 * cycles through frames 0 and 1, and a shell restart clears the added flag so the next update adds
 * the entry again.
 */
#include "app/window/tray_icon.h"

#include <shellapi.h>

#include <cwchar>

#include "base/log/log.h"

namespace {

// Resource of frame 0 per status; frame 1 is the same transparent icon for all.
constexpr int kStatusIconIds[TrayIcon::kStatusCount] = {108, 137, 136, 141, 5};
constexpr int kBlankIconId = 135;
constexpr int kFrameCount = 2;
constexpr int kAddTries = 3;

#if defined(__i386__)
static_assert(NOTIFYICONDATAW_V3_SIZE == 952, "the entry size the shell expects");
#endif

// WndProc reads this pointer, so the hidden window's messages reach a TrayIcon only while one
// exists.
TrayIcon* instance = nullptr;

}  // namespace

TrayIcon* TrayIcon::GetInstance() {
  if (instance == nullptr)
    instance = new TrayIcon();
  return instance;
}

TrayIcon::~TrayIcon() {
  if (instance == this)
    instance = nullptr;
}

// An out-of-range status or frame gives 0. Frame 0 gives the status's own icon, and frame 1 gives
// the shared blank icon that makes the blink.
int TrayIcon::IconResourceId(int status, int frame) {
  if (status < 0 || status >= kStatusCount || frame < 0 || frame >= kFrameCount)
    return 0;
  return frame == 0 ? kStatusIconIds[status] : kBlankIconId;
}

// Icons are loaded before the window is made and stored after it. For example, status 3, frame 1
// has key 1 + 3 × 2 = 7, and the final SetIcon(0) shows key 6, the start status's own icon.
void TrayIcon::Init(TrayIconDelegate* delegate) {
  std::map<int, HICON> icons;
  HINSTANCE module = ::GetModuleHandleW(nullptr);
  for (int status = 0; status < kStatusCount; ++status) {
    for (int frame = 0; frame < kFrameCount; ++frame) {
      icons[frame + status * kFrameCount] =
          ::LoadIconW(module, MAKEINTRESOURCEW(IconResourceId(status, frame)));
    }
  }
  delegate_ = delegate;
  CreateTrayWindow();
  // The shell sends this registered message when the taskbar is recreated; WndProc compares
  // incoming messages against it.
  taskbar_created_message_ = ::RegisterWindowMessageW(L"TaskbarCreated");
  icons_ = icons;
  frames_ = {0, 1};
  frame_counter_ = 0;
  blink_interval_ms_ = kBlinkIntervalMs;
  status_ = kStartStatus;
  SetIcon(0);
}

void TrayIcon::CreateTrayWindow() {
  HINSTANCE module = ::GetModuleHandleW(nullptr);
  WNDCLASSW wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &TrayIcon::WndProc;
  wc.hInstance = module;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kWindowClass;
  ::RegisterClassW(&wc);
  window_ = ::CreateWindowExW(0, kWindowClass, kWindowTitle, WS_POPUP | WS_CHILD, 0, 0, 0, 0,
                              nullptr, nullptr, module, nullptr);
}

void TrayIcon::SetIcon(int frame) {
  // shown_key_ records the key even when no icon is stored for it; in that case a null icon is
  // handed to Update.
  const int key = frame + status_ * kFrameCount;
  auto it = icons_.find(key);
  shown_key_ = key;
  Update(it != icons_.end() ? it->second : nullptr, kTip);
}

NOTIFYICONDATAW TrayIcon::MakeEntry(HICON icon, const wchar_t* tip) const {
  NOTIFYICONDATAW entry = {};
  entry.cbSize = NOTIFYICONDATAW_V3_SIZE;
  entry.hWnd = window_;
  entry.uID = kIconId;
  entry.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  entry.uCallbackMessage = kCallbackMessage;
  entry.hIcon = icon;
  if (tip != nullptr)
    wcsncpy_s(entry.szTip, tip, _TRUNCATE);
  return entry;
}

void TrayIcon::Update(HICON icon, const wchar_t* tip) {
  // Counts every hand-over to the shell, whether or not it succeeds. After the first call only
  // NIM_MODIFY is used, a failed add waits on this thread between tries, and the last failure is
  // not logged.
  ++shell_updates_;
  NOTIFYICONDATAW entry = MakeEntry(icon, tip);
  if (icon_added_) {
    ::Shell_NotifyIconW(NIM_MODIFY, &entry);
    return;
  }
  icon_added_ = true;
  // The shell may still be starting: try three times, five seconds apart.
  for (int attempt = 1; attempt <= kAddTries; ++attempt) {
    if (::Shell_NotifyIconW(NIM_ADD, &entry))
      return;
    if (attempt == kAddTries)
      return;
    VLOG(LV_ERR, "Shell_NotifyIconW failed getlasterror= %d", static_cast<int>(::GetLastError()));
    ::Sleep(kAddRetryWaitMs);
  }
}

void TrayIcon::StartBlink() {
  // The counter is reset so that a restarted blink begins at frame 0.
  frame_counter_ = 0;
  ::KillTimer(window_, kBlinkTimerId);
  ::SetTimer(window_, kBlinkTimerId, blink_interval_ms_, nullptr);
  blinking_ = true;
}

void TrayIcon::StopBlink() {
  if (blinking_) {
    ::KillTimer(window_, kBlinkTimerId);
    blinking_ = false;
  }
  // The page reports every message read, and each redraw is a round trip to the shell: the
  // icon is redrawn only when it does not already show the status.
  if (shown_key_ != status_ * kFrameCount)
    SetIcon(0);
}

void TrayIcon::Remove() {
  NOTIFYICONDATAW entry = {};
  entry.cbSize = NOTIFYICONDATAW_V3_SIZE;
  entry.hWnd = window_;
  entry.uID = kIconId;
  ::Shell_NotifyIconW(NIM_DELETE, &entry);
}

// Returns 1 for every message. The counter is stored as index + 1 so it stays small: with frames
// {0, 1} it goes 0, 1, 2, showing frame 0, then 1, then index 0 again. An empty frame list ends
// the blink.
LRESULT TrayIcon::OnTimer(WPARAM timer_id) {
  if (timer_id != kBlinkTimerId)
    return 1;
  if (frames_.empty()) {
    ::KillTimer(window_, kBlinkTimerId);
    blinking_ = false;
    return 1;
  }
  const int index = frame_counter_ % static_cast<int>(frames_.size());
  frame_counter_ = index + 1;
  SetIcon(frames_[index]);
  return 1;
}

// Only the entry's own id is forwarded, and only the four button-up and double-click messages
// reach the delegate.
LRESULT TrayIcon::OnTrayCallback(WPARAM id, LPARAM mouse_message) {
  if (id != kIconId || delegate_ == nullptr)
    return 1;
  switch (mouse_message) {
    case WM_LBUTTONUP: delegate_->LeftClick(); break;
    case WM_LBUTTONDBLCLK: delegate_->LeftDoubleClick(); break;
    case WM_RBUTTONUP: delegate_->RightClick(); break;
    case WM_RBUTTONDBLCLK: delegate_->RightDoubleClick(); break;
    default: break;
  }
  return 1;
}

// Clearing the added flag makes the Update inside SetIcon add the entry afresh to the restarted
// shell.
void TrayIcon::OnTaskbarCreated() {
  if (!::IsWindow(window_))
    return;
  icon_added_ = false;
  SetIcon(0);
}

// Timer and icon-callback messages return here; everything else, including the taskbar restart,
// goes on to DefWindowProc. A zero registered id is never matched.
LRESULT CALLBACK TrayIcon::WndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  TrayIcon* tray = instance;
  if (tray != nullptr && hwnd == tray->window_) {
    if (message == WM_TIMER)
      return tray->OnTimer(wparam);
    if (message == kCallbackMessage)
      return tray->OnTrayCallback(wparam, lparam);
    if (message == tray->taskbar_created_message_ && tray->taskbar_created_message_ != 0)
      tray->OnTaskbarCreated();
  }
  return ::DefWindowProcW(hwnd, message, wparam, lparam);
}
