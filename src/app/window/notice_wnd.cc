/*
 * Runs a new-message notice window through its life on the UI thread. InitWindow fills the title
 * and body from the notice JSON and posts the first slide-in step. Each animation step is an
 * engine task that carries only the window handle and checks that it is still a window before
 * moving it. When the slide ends and the bubble setting is on, a close request is posted after the
 * close delay. Closing removes this notice from the manager's list by its sequence and sends every
 * later entry a move-down message, which starts that notice's own stepped move.
 */
#include "app/window/notice_wnd.h"

#include <vector>

#include "app/service/setting_service.h"
#include "app/window/main_browser.h"
#include "app/window/windows_manager.h"
#include "base/util/string_util.h"
#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"
#include "ui/control/label.h"
#include "ui/control/rich_edit.h"

namespace {

RECT WorkArea() {
  RECT work = {};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// Keeps the size and z-order and does not activate the window, so an animating notice never takes
// focus.
void MoveBy(HWND hwnd, int dx, int dy) {
  RECT rc = {};
  ::GetWindowRect(hwnd, &rc);
  ::SetWindowPos(hwnd, nullptr, rc.left + dx, rc.top + dy, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The string member |key| of |object|; empty when either is missing or of another type.
std::string StringMember(const Json::Value& object, const char* key) {
  if (!object.isObject())
    return std::string();
  const Json::Value& value = object[key];
  return value.isString() ? value.asString() : std::string();
}

}  // namespace

// Each step moves the window 5 px left and posts the next step 2 ms later while the total is under
// width plus the overshoot. A 300 px notice takes steps at moved 0 to 305, which is 62 steps or
// 310 px, and the call that sees 310 ends the slide.
void NoticeSlideInStep(HWND hwnd, int moved, int close_delay_ms) {
  if (!::IsWindow(hwnd))
    return;
  RECT rc = {};
  ::GetWindowRect(hwnd, &rc);
  const int width = rc.right - rc.left;
  if (moved < width + NoticeWnd::kSlideOvershoot) {
    MoveBy(hwnd, -NoticeWnd::kStepPx, 0);
    CefPostDelayedTask(TID_UI,
                       base::Bind(&NoticeSlideInStep, hwnd, moved + NoticeWnd::kStepPx,
                                  close_delay_ms),
                       NoticeWnd::kSlideStepMs);
    return;
  }
  // The notice closes itself only when the bubble setting is on; otherwise it stays until it is
  // clicked.
  if (SettingService::GetInstance()->IsBubbleSetOn())
    CefPostDelayedTask(TID_UI, base::Bind(&NoticeCloseRequest, hwnd), close_delay_ms);
}

void NoticeMoveDownStep(HWND hwnd, int moved) {
  // Moves the window 5 px every 5 ms and stops when moved equals the manager's notice place.
  if (!::IsWindow(hwnd) || moved == WindowsManager::kNoticePlace)
    return;
  MoveBy(hwnd, 0, NoticeWnd::kStepPx);
  CefPostDelayedTask(TID_UI, base::Bind(&NoticeMoveDownStep, hwnd, moved + NoticeWnd::kStepPx),
                     NoticeWnd::kMoveStepMs);
}

// Routes the close through the window's own message, so HandleMessage does the closing.
void NoticeCloseRequest(HWND hwnd) {
  if (::IsWindow(hwnd))
    ::SendMessageW(hwnd, NoticeWnd::kCloseMessage, 0, 0);
}

NoticeWnd::NoticeWnd(const std::string& message_id, const Json::Value& notice,
                     int close_delay_ms, int sequence)
    : message_id_(message_id), notice_(notice), close_delay_ms_(close_delay_ms),
      sequence_(sequence) {}

std::wstring NoticeWnd::GetWindowId() const { return velt::UTF8ToUTF16(message_id_); }

void NoticeWnd::InitWindow() {
  for (const wchar_t* name : {L"notify_msg", L"closebtn"}) {
    if (ui::Control* control = FindControl(name))
      control->AttachClick(BindWeak(&NoticeWnd::OnClicked, this));
  }
  if (auto* label = dynamic_cast<ui::Label*>(FindControl(L"title")))
    label->SetUTF8Text(StringMember(notice_, "title"));
  // The options member is read only from an object, so operator[] is never applied to a notice of
  // another JSON type.
  const std::string body =
      notice_.isObject() ? StringMember(notice_["options"], "body") : std::string();
  if (auto* content = dynamic_cast<ui::RichEdit*>(FindControl(L"content")))
    content->SetUTF8Text(body);
  // The step is posted, so the first slide step runs after InitWindow returns.
  CefPostTask(TID_UI, base::Bind(&NoticeSlideInStep, GetHWND(), 0, close_delay_ms_));
}

bool NoticeWnd::ShowMainWindowOnly() {
  // With no main browser there is nothing to bring forward, so the notice is allowed to close.
  if (!main_browser::Exists())
    return true;
  WindowsManager::GetInstance()->ClearPendingMessage();
  HWND host = main_browser::GetHostWindow();
  if (!::IsWindow(host))
    return false;
  ::ShowWindow(host, ::IsIconic(host) ? SW_RESTORE : SW_SHOW);
  ::SetForegroundWindow(host);
  return true;
}

bool NoticeWnd::OnClicked(ui::EventArgs* event) {
  const std::wstring& name = event->sender != nullptr ? event->sender->GetName() : L"";
  // Every path returns false. When the main window's host is gone, the call-centre case returns
  // without closing the notice.
  if (name == L"notify_msg") {
    // A call-centre notice has no conversation to open.
    if (message_id_.find("callcenter") == std::string::npos)
      WindowsManager::GetInstance()->NotifyMessage(message_id_);
    else if (!ShowMainWindowOnly())
      return false;
    Close(1);
  } else if (name == L"closebtn") {
    Close(1);
  }
  return false;
}

WindowsManager::NoticeList::iterator NoticeWnd::FindEntry() {
  WindowsManager::NoticeList& notices = WindowsManager::GetInstance()->notices();
  auto it = notices.begin();
  while (it != notices.end() && it->first != sequence_)
    ++it;
  return it;
}

// erase returns the next entry, so the loop starts at the first later notice. The handles are
// gathered before any message is sent, so no list iterator is held while each receiver runs
// synchronously. handled stays false so that closing goes on in the base class.
LRESULT NoticeWnd::OnClose(UINT, WPARAM, LPARAM, bool& handled) {
  // Only the notices above this one (opened after it) move down into the gap.
  WindowsManager::NoticeList& notices = WindowsManager::GetInstance()->notices();
  auto it = FindEntry();
  if (it != notices.end()) {
    it = notices.erase(it);
    std::vector<HWND> above;
    for (; it != notices.end(); ++it)
      above.push_back(it->second->GetHWND());
    for (HWND hwnd : above) {
      if (::IsWindow(hwnd))
        ::SendMessageW(hwnd, kMoveDownMessage, 0, 0);
    }
  }
  handled = false;
  return 0;
}

void NoticeWnd::OnMoveDown() {
  const RECT work = WorkArea();
  RECT rc = {};
  ::GetWindowRect(GetHWND(), &rc);
  // A notice whose top plus one place would reach the work area's bottom stays where it is.
  if (rc.top + WindowsManager::kNoticePlace < work.bottom)
    CefPostTask(TID_UI, base::Bind(&NoticeMoveDownStep, GetHWND(), 0));
}

LRESULT NoticeWnd::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    // A notice destroyed without WM_CLOSE (at quit) must not stay in the list.
    auto it = FindEntry();
    if (it != WindowsManager::GetInstance()->notices().end())
      WindowsManager::GetInstance()->notices().erase(it);
  } else if (message == kMoveDownMessage) {
    OnMoveDown();
  } else if (message == kCloseMessage) {
    Close(1);
  }
  // Every message, including the three handled above, still goes on to the base class.
  return WindowEx::HandleMessage(message, wparam, lparam);
}
