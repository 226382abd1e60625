// The connection-status box that the page asks for when the link to the server changes.
#include <string>

#include "app/window/main_browser.h"
#include "app/window/msg_form.h"
#include "app/window/windows_manager.h"
#include "base/util/string_util.h"
#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"

namespace {

struct ConnectionStatus {
  const char* status;
  int icon_type;
  const wchar_t* title;
  const wchar_t* content;
  const wchar_t* button_id;
  bool offers_login;  // the button logs in again
};

const ConnectionStatus kStatuses[] = {
    {"willreconnect", MsgForm::kInformation, L"与服务器连接失败",
     L"与服务器连接失败，CorvaneTessaly将自动为你重连", L"STRING_OK", false},
    {"reonline", MsgForm::kOk, L"连接成功", L"连接成功，目前状态为挂起", L"STRING_OK", false},
    {"disconnect", MsgForm::kError, L"连接失败", L"连接CorvaneTessaly失败",
     L"STRID_BUTTON_LOGIN_IMMEDIATELY", true},
    {"kicked", MsgForm::kError, L"连接失败", L"您的账号已在别处登录",
     L"STRID_BUTTON_LOGIN_IMMEDIATELY", true},
};

const ConnectionStatus* FindStatus(const std::string& status) {
  for (const ConnectionStatus& entry : kStatuses) {
    if (status == entry.status)
      return &entry;
  }
  return nullptr;
}

void Relogin() {
  WindowsManager::GetInstance()->ShowMainBrowser("window._nativeApi.relogin()", std::string());
}

// "立即登录": the page logs in again two seconds later, on the UI thread.
void OnLoginAnswer(MsgBoxRet answer) {
  if (answer != MB_RET_BUTTON1)
    return;
  CefPostDelayedTask(TID_UI, base::Bind(&Relogin), WindowsManager::kReloginDelayMs);
}

// A new box at the bottom-right corner of the primary monitor's work area; null when refused.
MsgForm* CreateConnectionBox() {
  auto* box = new MsgForm();
  HWND hwnd = box->Create(nullptr, L"", WindowsManager::kShellWindowStyle,
                          WindowsManager::kTopToolExStyle, true);
  if (hwnd == nullptr) {
    WindowEx::DeleteIfNotCreated(box);
    return nullptr;
  }
  RECT work = {};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const SIZE size = box->GetInitSize();
  box->SetPos(RECT{work.right - size.cx, work.bottom - size.cy, work.right, work.bottom}, 0);
  return box;
}

void FillConnectionBox(MsgForm* box, const ConnectionStatus& entry,
                       const std::string& staff_name) {
  box->button_count = 0;
  box->title = velt::UTF8ToUTF16(staff_name) + L"-" + entry.title;
  box->title_is_id = false;
  box->content = entry.content;
  box->content_is_id = false;
  box->has_check_box = false;
  box->icon_type = entry.icon_type;
  box->buttons[0] = MsgForm::ButtonInfo{entry.button_id, false};
  box->button_count = 1;
  // A reused box must not keep the login handler of an earlier status.
  if (entry.offers_login)
    box->callback = &OnLoginAnswer;
  else
    box->callback = nullptr;
}

}  // namespace

void WindowsManager::OnNetworkStatus(const std::string& status, const std::string& staff_name) {
  if (repeat_reconnect_ && status == "willreconnect")
    return;
  repeat_reconnect_ = (status == "willreconnect");
  auto* box = dynamic_cast<MsgForm*>(GetWindow(L"MsgForm", L"MsgForm"));
  if (status == "willonline") {
    if (box != nullptr && !kicked_)
      box->Close(1);
    return;
  }
  kicked_ = false;
  const ConnectionStatus* entry = FindStatus(status);
  if (entry == nullptr)
    return;
  if (status == "kicked")
    kicked_ = true;
  if (box == nullptr)
    box = CreateConnectionBox();
  if (box == nullptr)
    return;
  FillConnectionBox(box, *entry, staff_name);
  box->ApplyTexts();
  ::ShowWindow(box->GetHWND(), SW_SHOWNORMAL);
}
