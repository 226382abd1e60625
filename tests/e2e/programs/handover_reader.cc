// Plays the running client's side of the second-start hand-over: a message-only window of class
// and title "WM_USER_MESSAGE_TO_CALL" that, on message 9912, waits a moment (a slow client), then
// appends the text of "Corvane_Tessaly_SharedMemory" as one line to the file named by
// TESSALY_HANDOVER_FILE. It ends after --seconds=N (default 60).
#include <windows.h>

#include <string>

#include "append_line.h"

namespace {

constexpr wchar_t kName[] = L"WM_USER_MESSAGE_TO_CALL";

void Record() {
  ::Sleep(1000);
  std::wstring text = L"<no mapping>";
  HANDLE mapping = ::OpenFileMappingW(FILE_MAP_READ, FALSE, L"Corvane_Tessaly_SharedMemory");
  if (mapping) {
    const void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 1000);
    if (view) {
      const wchar_t* chars = static_cast<const wchar_t*>(view);
      text.assign(chars, wcsnlen(chars, 500));
      ::UnmapViewOfFile(view);
    }
    ::CloseHandle(mapping);
  }
  AppendLineToFileOf(L"TESSALY_HANDOVER_FILE", text);
}

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER + 8888) {
    Record();
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR command_line, int) {
  int seconds = 60;
  const wchar_t* arg = wcsstr(command_line, L"--seconds=");
  if (arg) seconds = _wtoi(arg + 10);
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &Proc;
  window_class.hInstance = instance;
  window_class.lpszClassName = kName;
  ::RegisterClassExW(&window_class);
  ::CreateWindowExW(0, kName, kName, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  ::SetTimer(nullptr, 0, seconds * 1000, nullptr);
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER) break;
    ::DispatchMessageW(&msg);
  }
  return 0;
}
