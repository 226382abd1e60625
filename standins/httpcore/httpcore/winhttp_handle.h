/*
 * Holds one WinHTTP handle and closes it on destruction or Close, then sets it to nullptr so a
 * second Close does nothing; it can be neither copied nor moved, so each handle has one closer.
 */
#ifndef HTTPCORE_WINHTTP_HANDLE_H_
#define HTTPCORE_WINHTTP_HANDLE_H_

#include <windows.h>
#include <winhttp.h>

namespace httpcore {

// Owns a WinHTTP handle and closes it.
class WinHttpHandle {
 public:
  WinHttpHandle() = default;
  explicit WinHttpHandle(HINTERNET handle) : handle_(handle) {}
  ~WinHttpHandle() { Close(); }
  WinHttpHandle(const WinHttpHandle&) = delete;
  WinHttpHandle& operator=(const WinHttpHandle&) = delete;

  HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  void Close() {
    if (handle_)
      ::WinHttpCloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HINTERNET handle_ = nullptr;
};

}  // namespace httpcore

#endif  // HTTPCORE_WINHTTP_HANDLE_H_
