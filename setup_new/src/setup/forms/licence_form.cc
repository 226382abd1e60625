/*
 * Loads the licence RTF from the skin archive or disk, decodes it as UTF-8 and streams it into the
 * window's rich edit in OEM-code-page chunks. A file-scope pointer allows only one window at a
 * time: showing again reuses the open one, and the destructor clears the pointer.
 */
#include "setup/forms/licence_form.h"

#include <richedit.h>

#include "base/log/log.h"
#include "base/util/string_util.h"
#include "base/win/scoped_handle.h"
#include "setup/skin/skin_archive.h"
#include "ui/control/rich_edit.h"
#include "ui/core/box.h"
#include "ui/core/global_resources.h"

namespace setup {
namespace {

constexpr DWORD kMaxLicenceFileBytes = 0x100000;
LicenceForm* g_licence_window = nullptr;  // thread 1 only

std::string ReadLicenceFile(const std::wstring& path) {
  velt::ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid())
    return std::string();
  std::string bytes(kMaxLicenceFileBytes, '\0');
  DWORD read = 0;
  // One read of at most 1 MiB: a longer file is cut there, and a failed read gives an empty text.
  if (!::ReadFile(file.Get(), &bytes[0], kMaxLicenceFileBytes, &read, nullptr))
    read = 0;
  bytes.resize(read);
  return bytes;
}

}  // namespace

DWORD CALLBACK LicenceStreamCallback(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* written) {
  auto* text = reinterpret_cast<std::wstring*>(cookie);
  *written = 0;
  if (size <= 0)
    return 0;
  // Whole characters only, and only as many as fit: a character can take several bytes.
  size_t taken = 0;
  int bytes = 0;
  while (taken < text->size()) {
    size_t next = taken + 1;
    if (IS_HIGH_SURROGATE((*text)[taken]) && next < text->size())
      ++next;
    // A null output buffer makes the call return only the byte count; for example, with 5 bytes of
    // room and 4 used, a 2-byte character stops the loop.
    const int more = ::WideCharToMultiByte(CP_OEMCP, 0, text->data() + taken,
                                           static_cast<int>(next - taken), nullptr, 0, nullptr,
                                           nullptr);
    if (more <= 0 || bytes + more > size)
      break;
    bytes += more;
    taken = next;
  }
  // Nothing fits or converts: written stays 0, which the rich edit takes as the end of the stream.
  if (taken == 0)
    return 0;
  *written = ::WideCharToMultiByte(CP_OEMCP, 0, text->data(), static_cast<int>(taken),
                                   reinterpret_cast<char*>(buffer), size, nullptr, nullptr);
  // Erasing from the front lets each call carry on where the last one stopped, and an emptied text
  // writes 0 bytes, ending the stream.
  text->erase(0, taken);
  return 0;
}

std::wstring LoadLicenceText() {
  const std::wstring path = ui::GlobalResources::GetResourcePath() + L"\\licence.rtf";
  std::string bytes;
  if (IsSkinArchiveOpen())
    ReadZipItem(path, &bytes);  // no disk fallback: a missing item leaves the text empty
  else
    bytes = ReadLicenceFile(path);
  // The bytes are taken as UTF-8 whatever their source.
  return velt::UTF8ToUTF16(bytes);
}

LicenceForm::~LicenceForm() {
  // Cleared only when it still names this form.
  if (g_licence_window == this)
    g_licence_window = nullptr;
}

LicenceForm* ShowLicenceWindow() {
  if (g_licence_window != nullptr && ::IsWindow(g_licence_window->GetHWND())) {
    HWND hwnd = g_licence_window->GetHWND();
    if (::IsIconic(hwnd))
      ::ShowWindow(hwnd, SW_RESTORE);
    else
      ::SetForegroundWindow(hwnd);
    return g_licence_window;
  }
  auto* form = new LicenceForm();
  form->set_licence_text(LoadLicenceText());
  if (form->Create(nullptr, L"LicenceForm", WS_CAPTION | WS_SYSMENU, 0, true, RECT{}) == nullptr) {
    // When the native window exists, it deletes itself after its final message, so only a form
    // with no window is deleted here.
    if (ui::Window::NoNativeWindowMade())
      delete form;
    return nullptr;
  }
  g_licence_window = form;
  form->CenterWindow();
  ::ShowWindow(form->GetHWND(), SW_SHOWNORMAL);
  return form;
}

void LicenceForm::InitWindow() {
  if (auto* root = dynamic_cast<ui::Box*>(GetRoot()))
    root->AttachBubbledEvent(ui::EventType::All,
                             BindWeak([this](ui::EventArgs* e) { return Notify(e); }));
  auto* info = dynamic_cast<ui::RichEdit*>(FindControl(std::wstring(L"info")));
  if (info == nullptr || info->GetTextHost() == nullptr)
    return;
  EDITSTREAM stream = {};
  // The callback erases what it streams from licence_text_.
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&licence_text_);
  stream.pfnCallback = LicenceStreamCallback;
  LRESULT result = 0;
  info->TxSendMessage(EM_STREAMIN, SF_RTF | SFF_SELECTION, reinterpret_cast<LPARAM>(&stream),
                      &result);
  // Show the agreement from its first line, not where the insertion ended.
  CHARRANGE start = {0, 0};
  info->TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start), nullptr);
  info->TxSendMessage(WM_VSCROLL, SB_TOP, 0, nullptr);
  VLOG(LV_APP, "licence: %d characters shown", static_cast<int>(info->GetText().size()));
}

bool LicenceForm::Notify(ui::EventArgs* event) {
  // A click on button_1 closes the window with the same message as Esc; every event is reported as
  // handled.
  if (event != nullptr && event->type == ui::EventType::Click && event->sender != nullptr &&
      event->sender->GetName() == L"button_1")
    ::PostMessageW(GetHWND(), WM_CLOSE, 1, 0);
  return true;
}

LRESULT LicenceForm::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN && wparam == VK_ESCAPE) {
    ::PostMessageW(GetHWND(), WM_CLOSE, 1, 0);
    return 0;
  }
  return WindowImplBase::HandleMessage(message, wparam, lparam);
}

}  // namespace setup
