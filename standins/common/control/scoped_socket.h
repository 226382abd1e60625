/*
 * Holds one Winsock socket and closes it when destroyed or replaced; Release hands the socket back
 * without closing it and leaves INVALID_SOCKET behind, which valid() and Close treat as empty.
 */
#ifndef STANDIN_CONTROL_SCOPED_SOCKET_H_
#define STANDIN_CONTROL_SCOPED_SOCKET_H_

#include <winsock2.h>

#include <utility>

namespace standin {

// Owns a socket and closes it; move-only.
class ScopedSocket {
 public:
  ScopedSocket() = default;
  explicit ScopedSocket(SOCKET socket) : socket_(socket) {}
  ScopedSocket(ScopedSocket&& other) noexcept : socket_(other.Release()) {}
  ScopedSocket& operator=(ScopedSocket&& other) noexcept {
    // Self-move is skipped: closing first would close the very socket about to be taken back.
    if (this != &other) {
      Close();
      socket_ = other.Release();
    }
    return *this;
  }
  ScopedSocket(const ScopedSocket&) = delete;
  ScopedSocket& operator=(const ScopedSocket&) = delete;
  ~ScopedSocket() { Close(); }

  SOCKET get() const { return socket_; }
  bool valid() const { return socket_ != INVALID_SOCKET; }
  SOCKET Release() { return std::exchange(socket_, INVALID_SOCKET); }
  void Close() {
    if (valid())
      closesocket(Release());
  }

 private:
  SOCKET socket_ = INVALID_SOCKET;
};

}  // namespace standin

#endif  // STANDIN_CONTROL_SCOPED_SOCKET_H_
