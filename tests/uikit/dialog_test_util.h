// Finding and answering the common dialogs that the modal runners open on their own threads.
#ifndef TESTS_UIKIT_DIALOG_TEST_UTIL_H_
#define TESTS_UIKIT_DIALOG_TEST_UTIL_H_

#include <windows.h>

#include <string>
#include <vector>

namespace uikit_test {

struct DialogSearch {
  DWORD except;
  std::vector<HWND> found;
};

inline BOOL CALLBACK CollectDialog(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<DialogSearch*>(param);
  DWORD pid = 0;
  const DWORD thread = ::GetWindowThreadProcessId(hwnd, &pid);
  wchar_t cls[32] = {};
  ::GetClassNameW(hwnd, cls, 32);
  if (pid == ::GetCurrentProcessId() && thread != search->except &&
      std::wstring(cls) == L"#32770" && ::IsWindowVisible(hwnd))
    search->found.push_back(hwnd);
  return TRUE;
}

// Visible dialog boxes ("#32770") of this process that a thread other than |except| made.
inline std::vector<HWND> FindDialogs(DWORD except_thread) {
  DialogSearch search{except_thread, {}};
  ::EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Waits up to |timeout_ms| for |count| such dialogs; |pump| runs between looks (the caller's
// thread may own the dialogs' owner window).
template <typename Pump>
std::vector<HWND> WaitForDialogs(size_t count, DWORD except_thread, Pump pump,
                                 DWORD timeout_ms = 10000) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    std::vector<HWND> found = FindDialogs(except_thread);
    if (found.size() >= count || ::GetTickCount() - start > timeout_ms)
      return found;
    pump();
    ::Sleep(20);
  }
}

// Presses a button of the dialog as a click would.
inline void PressButton(HWND dialog, int id) {
  ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

}  // namespace uikit_test

#endif  // TESTS_UIKIT_DIALOG_TEST_UTIL_H_
