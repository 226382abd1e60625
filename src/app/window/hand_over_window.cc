// The message-only window through which a second start hands its call link to this client.
#include <windows.h>

#include <string>

#include "app/window/call_link.h"
#include "app/window/windows_manager.h"
#include "base/log/log.h"
#include "base/util/string_util.h"
#include "base/win/scoped_generic.h"
#include "base/win/scoped_handle.h"

namespace {

struct MappedViewTraits {
  using Handle = void*;
  static Handle InvalidValue() { return nullptr; }
  static bool IsValid(Handle view) { return view != nullptr; }
  static void Free(Handle view) { ::UnmapViewOfFile(view); }
};
using ScopedMappedView = velt::ScopedGeneric<MappedViewTraits>;

}  // namespace

void WindowsManager::CreateHandOverWindow() {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &WindowsManager::HandOverWndProc;
  wc.hInstance = instance;
  wc.lpszClassName = kHandOverWindowName;
  ::RegisterClassExW(&wc);
  hand_over_window_ = ::CreateWindowExW(0, kHandOverWindowName, kHandOverWindowName, 0, 0, 0, 0, 0,
                                        HWND_MESSAGE, nullptr, instance, nullptr);
}

std::wstring WindowsManager::ReadHandOverText() {
  velt::ScopedHandle mapping(::OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, kHandOverMappingName));
  if (!mapping.IsValid())
    return std::wstring();
  ScopedMappedView view(::MapViewOfFile(mapping.Get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (!view.IsValid())
    return std::wstring();
  // The writer's mapping may be smaller than ours; never read past what it holds.
  MEMORY_BASIC_INFORMATION info = {};
  size_t bytes = kHandOverMappingBytes;
  if (::VirtualQuery(view.Get(), &info, sizeof(info)) != 0 && info.RegionSize < bytes)
    bytes = info.RegionSize;
  const wchar_t* text = static_cast<const wchar_t*>(view.Get());
  const size_t limit = bytes / sizeof(wchar_t);
  size_t length = 0;
  while (length < limit && text[length] != L'\0')
    ++length;
  return std::wstring(text, length);
}

void WindowsManager::OnHandOver() {
  const CallLink link = CallLink::Parse(velt::UTF16ToUTF8(ReadHandOverText()));
  VLOGW(LV_APP, L"calledNumber= %s  autoCall=%s", velt::UTF8ToUTF16(link.number).c_str(),
        velt::UTF8ToUTF16(link.auto_call).c_str());
  const std::string script = link.BuildEventScript();
  VLOGW(LV_APP, L"WM_USER_MESSAGE_TO_CALL js: %s", velt::UTF8ToUTF16(script).c_str());
  ShowMainBrowser(script, std::string());
}

LRESULT CALLBACK WindowsManager::HandOverWndProc(HWND hwnd, UINT message, WPARAM wparam,
                                                 LPARAM lparam) {
  if (message != kHandOverMessage)
    return ::DefWindowProcW(hwnd, message, wparam, lparam);
  // The second start waits for this answer before it lets the mapping go, so the text is read
  // here, before returning.
  GetInstance()->OnHandOver();
  return 1;
}
