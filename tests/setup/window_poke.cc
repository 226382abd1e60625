// Drives the setup programs' windows from outside in whole-program tests (Wine shares one
// window station between processes):
//   window_poke wait  CLASS MS            exit 0 once a visible window of CLASS exists (prints
//                                         its handle, for "replaced")
//   window_poke gone  CLASS MS            exit 0 once none exists
//   window_poke replaced CLASS HANDLE MS  exit 0 once the window HANDLE is hidden or gone and
//                                         another visible window of CLASS exists (a second box
//                                         can show before a poll ever sees none)
//   window_poke key   CLASS VK            WM_KEYDOWN to it
//   window_poke close CLASS WPARAM        WM_CLOSE to it
//   window_poke click CLASS W H X Y       a left click at skin point X,Y of a W x H skin (the
//                                         client area may be larger by a shadow on each side)
//   window_poke hold  PATH MS             keeps PATH open without sharing for MS
//   window_poke text  CLASS               prints the window's title (UTF-8)
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>

namespace {

HWND FindVisible(const wchar_t* class_name, HWND other_than = nullptr) {
  HWND hwnd = nullptr;
  while ((hwnd = ::FindWindowExW(nullptr, hwnd, class_name, nullptr)) != nullptr) {
    if (hwnd != other_than && ::IsWindowVisible(hwnd))
      return hwnd;
  }
  return nullptr;
}

template <typename Done>
bool Poll(DWORD ms, Done done) {
  const ULONGLONG end = ::GetTickCount64() + ms;
  do {
    if (done())
      return true;
    ::Sleep(50);
  } while (::GetTickCount64() < end);
  return false;
}

bool WaitFor(const wchar_t* class_name, DWORD ms, bool present) {
  return Poll(ms, [&]() { return (FindVisible(class_name) != nullptr) == present; });
}

int WaitShown(const wchar_t* class_name, DWORD ms) {
  HWND found = nullptr;
  if (!Poll(ms, [&]() { return (found = FindVisible(class_name)) != nullptr; }))
    return 1;
  std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(found)));
  return 0;
}

bool WaitReplaced(const wchar_t* class_name, HWND old, DWORD ms) {
  return Poll(ms, [&]() {
    return !::IsWindowVisible(old) && FindVisible(class_name, old) != nullptr;
  });
}

int Click(HWND hwnd, int width, int height, int x, int y) {
  // The skins lay their controls out on the first paint; a click that came before it (a box
  // only just shown) would hit nothing. A person cannot click what was not drawn yet either.
  ::UpdateWindow(hwnd);
  RECT client = {};
  ::GetClientRect(hwnd, &client);
  const int dx = (client.right - width) / 2;
  const int dy = (client.bottom - height) / 2;
  const LPARAM point = MAKELPARAM(x + dx, y + dy);
  ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, point);
  ::Sleep(100);
  ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, point);
  ::Sleep(50);
  ::PostMessageW(hwnd, WM_LBUTTONUP, 0, point);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3)
    return 2;
  const std::wstring command = argv[1];
  const wchar_t* name = argv[2];
  auto number = [&](int i) { return i < argc ? static_cast<int>(std::wcstol(argv[i], nullptr, 10)) : 0; };
  if (command == L"wait")
    return WaitShown(name, number(3));
  if (command == L"replaced") {
    const auto old = reinterpret_cast<HWND>(
        static_cast<uintptr_t>(std::wcstoull(argc > 3 ? argv[3] : L"0", nullptr, 10)));
    return WaitReplaced(name, old, number(4)) ? 0 : 1;
  }
  if (command == L"gone")
    return WaitFor(name, number(3), false) ? 0 : 1;
  if (command == L"hold") {
    HANDLE file = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE)
      return 1;
    std::printf("held\n");
    std::fflush(stdout);
    ::Sleep(number(3));
    ::CloseHandle(file);
    return 0;
  }
  HWND hwnd = FindVisible(name);
  if (hwnd == nullptr)
    return 1;
  if (command == L"key")
    return ::PostMessageW(hwnd, WM_KEYDOWN, number(3), 0) ? 0 : 1;
  if (command == L"close")
    return ::PostMessageW(hwnd, WM_CLOSE, number(3), 0) ? 0 : 1;
  if (command == L"click")
    return Click(hwnd, number(3), number(4), number(5), number(6));
  if (command == L"text") {
    wchar_t text[512] = {};
    ::GetWindowTextW(hwnd, text, 512);
    char utf8[2048] = {};
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof(utf8), nullptr, nullptr);
    std::printf("%s\n", utf8);
    return 0;
  }
  return 2;
}
