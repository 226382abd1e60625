/*
 * Owns one Windows handle and closes it on destruction, Reset or Close; copying is deleted so an
 * owner cannot be duplicated.
 */
#pragma once

#include <windows.h>

namespace cefstandin {

// Owns a handle and closes it.
class ScopedHandle {
 public:
  ScopedHandle() = default;
  explicit ScopedHandle(HANDLE h) : h_(h) {}
  ~ScopedHandle() { Close(); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  HANDLE get() const { return h_; }
  // Both null and INVALID_HANDLE_VALUE count as no handle, so Close skips CloseHandle for either.
  bool valid() const { return h_ && h_ != INVALID_HANDLE_VALUE; }
  void Reset(HANDLE h) {
    Close();
    h_ = h;
  }
  void Close() {
    if (valid()) CloseHandle(h_);
    h_ = nullptr;
  }

 private:
  HANDLE h_ = nullptr;
};

}  // namespace cefstandin
