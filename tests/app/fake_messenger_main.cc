// A stand-in for another messenger's chat window, for the chat assistant's tests:
//   fake_messenger.exe <window class> <title> <x> <y> <width> <height> <log file> [maximizebox]
// It shows one window, brings it to the front, and appends to the log file what reaches it:
// "click <x> <y>" for a left button press, "paste <text>" for Ctrl+V (with the clipboard's
// text), "enter" or "ctrl+enter" for the Enter key. It ends when its window closes.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::wstring g_log;

void Log(const std::wstring& line) {
  FILE* file = _wfopen(g_log.c_str(), L"ab");
  if (!file) return;
  const int n = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, &utf8[0], n, nullptr, nullptr);
  std::fprintf(file, "%s\n", utf8.c_str());
  std::fclose(file);
}

std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return L"<clipboard busy>";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const wchar_t* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

bool CtrlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      Log(L"click " + std::to_wstring(static_cast<short>(LOWORD(lparam))) + L" " +
          std::to_wstring(static_cast<short>(HIWORD(lparam))));
      return 0;
    case WM_KEYDOWN:
      if (wparam == 'V' && CtrlDown()) Log(L"paste " + ClipboardText());
      if (wparam == VK_RETURN) Log(CtrlDown() ? L"ctrl+enter" : L"enter");
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 8) return 2;
  g_log = argv[7];
  const bool maximize_box = argc > 8 && std::wcscmp(argv[8], L"maximizebox") == 0;
  WNDCLASSW cls = {};
  cls.lpfnWndProc = &WindowProc;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.lpszClassName = argv[1];
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  cls.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  if (!RegisterClassW(&cls)) return 3;
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  if (maximize_box) style |= WS_MAXIMIZEBOX;
  HWND window = CreateWindowExW(0, argv[1], argv[2], style, _wtoi(argv[3]), _wtoi(argv[4]),
                                _wtoi(argv[5]), _wtoi(argv[6]), nullptr, nullptr,
                                cls.hInstance, nullptr);
  if (!window) return 4;
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  Log(L"ready");
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
