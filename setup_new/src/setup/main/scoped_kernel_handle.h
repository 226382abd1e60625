// An owned kernel handle (file, process, token, snapshot), closed at scope end. Null and
// INVALID_HANDLE_VALUE both mean none.
#ifndef SETUP_MAIN_SCOPED_KERNEL_HANDLE_H_
#define SETUP_MAIN_SCOPED_KERNEL_HANDLE_H_

#include <windows.h>

#include <memory>

namespace setup {

struct KernelHandleCloser {
  void operator()(HANDLE handle) const {
    if (handle && handle != INVALID_HANDLE_VALUE)
      ::CloseHandle(handle);
  }
};
using ScopedKernelHandle = std::unique_ptr<void, KernelHandleCloser>;

inline bool IsValidHandle(const ScopedKernelHandle& handle) {
  return handle && handle.get() != INVALID_HANDLE_VALUE;
}

}  // namespace setup

#endif  // SETUP_MAIN_SCOPED_KERNEL_HANDLE_H_
