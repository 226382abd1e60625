// The framework's demo program: shows the demo window built from the skin beside the program
// and ends when it closes. "/autoclose=<ms>" closes it by itself after that many milliseconds;
// "/page=controls" shows the page of lists, edits and value controls instead.
#include <windows.h>

#include <cwchar>
#include <string>

#include "base/util/at_exit.h"
#include "ui/core/global_resources.h"
#include "ui/core/window.h"
#include "ui_demo/controls_window.h"
#include "ui_demo/demo_window.h"

namespace {

// Returns the executable's folder with its trailing separator, e.g. "C:\demo\demo.exe" gives
// "C:\demo\"; a path without a separator gives an empty string.
std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  const size_t slash = folder.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
}

UINT AutoCloseMs(const wchar_t* command_line) {
  const wchar_t* option = std::wcsstr(command_line, L"/autoclose=");
  if (option == nullptr)
    return 0;
  // Digits after the option are read; "/autoclose=3000" gives 3000, while text that is not a
  // number gives 0, which sets no timer.
  return static_cast<UINT>(std::wcstoul(option + std::wcslen(L"/autoclose="), nullptr, 10));
}

// Posting the quit message ends the message loop just as closing the window does.
void CALLBACK QuitOnTimer(HWND, UINT, UINT_PTR, DWORD) {
  ::PostQuitMessage(0);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR command_line, int) {
  velt::AtExitManager at_exit;
  ui::GlobalResources::Startup(ProgramFolder() + L"themes\\default", ui::CreateControlCallback());

  ui::WindowImplBase* window = nullptr;
  if (std::wcsstr(command_line, L"/page=controls") != nullptr)
    window = new ui_demo::ControlsWindow();
  else
    window = new ui_demo::DemoWindow();
  HWND hwnd = window->Create(nullptr, L"Tessaly ui demo",
                             WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX | WS_SYSMENU, 0);
  if (hwnd == nullptr) {
    // The window object is deleted here only when no native window was made.
    if (ui::Window::NoNativeWindowMade())
      delete window;
    ui::GlobalResources::Shutdown();
    return 1;
  }
  window->AttachWindowClose([](ui::EventArgs*) {
    ::PostQuitMessage(0);
    return true;
  });
  window->CenterWindow();
  window->ShowWindow(true, true);
  if (const UINT ms = AutoCloseMs(command_line))
    ::SetTimer(nullptr, 0, ms, &QuitOnTimer);

  MSG msg;
  // GetMessageW returns 0 for WM_QUIT and -1 on error; both end the loop.
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  // The window may already be gone when closing it posted the quit, so it is destroyed only if it
  // still exists, and before the global resources shut down.
  if (::IsWindow(hwnd))
    ::DestroyWindow(hwnd);
  ui::GlobalResources::Shutdown();
  return 0;
}
