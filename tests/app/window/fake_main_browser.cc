/*
 * Stands in for the main browser in the shell window tests: the main_browser functions read the
 * state kept in fake_main_browser, and Reset sets that state to a present browser with a shown
 * host window and no scripts. Tests then set exists or host to play a missing browser, and read
 * scripts to see what was run.
 */
#include "app/window/fake_main_browser.h"

#include "app/window/main_browser.h"

namespace fake_main_browser {

bool exists = false;
HWND host = nullptr;
std::vector<Script> scripts;

HWND MakeHostWindow() {
  static HWND window = nullptr;
  // The window is reused across Reset calls while it lives. If it was destroyed, the second
  // RegisterClassW fails because the class is already registered, and that result is ignored.
  if (window != nullptr && ::IsWindow(window))
    return window;
  WNDCLASSW wc = {};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"FakeMainBrowserHost";
  wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  ::RegisterClassW(&wc);
  window = ::CreateWindowExW(0, wc.lpszClassName, L"main", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200,
                             nullptr, nullptr, wc.hInstance, nullptr);
  ::ShowWindow(window, SW_SHOW);
  return window;
}

void Reset() {
  exists = true;
  host = MakeHostWindow();
  scripts.clear();
}

}  // namespace fake_main_browser

namespace main_browser {

bool Exists() { return fake_main_browser::exists; }

// If a test sets host to null while exists stays true, this returns null.
HWND GetHostWindow() { return fake_main_browser::exists ? fake_main_browser::host : nullptr; }

void RunScript(const std::string& script, const std::string& url) {
  if (fake_main_browser::exists)
    fake_main_browser::scripts.push_back({script, url});
}

}  // namespace main_browser
