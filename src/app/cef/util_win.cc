/*
 * Stores a pointer as a window's user data and halts the process when the store fails.
 */
#include "app/cef/util_win.h"

#include "include/base/cef_logging.h"

namespace client {

void SetWindowUserData(HWND hwnd, void* ptr) {
  // A zero result also means the old value was zero, so only a set error marks failure.
  SetLastError(ERROR_SUCCESS);
  LONG_PTR result = ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(ptr));
  CHECK(result != 0 || GetLastError() == ERROR_SUCCESS);
}

}  // namespace client
