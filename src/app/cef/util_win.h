#pragma once

#include <windows.h>

namespace client {

// Stores a pointer in the window's user data; a failure is fatal.
void SetWindowUserData(HWND hwnd, void* ptr);

template <typename T>
T GetWindowUserData(HWND hwnd) {
  return reinterpret_cast<T>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

}  // namespace client
