#ifndef APP_VOIP_LOGIN_TEXT_BUFFER_H_
#define APP_VOIP_LOGIN_TEXT_BUFFER_H_

#include <windows.h>

#include <array>
#include <string>

// One text of the SDK's log-in record in a fixed 100-byte buffer (longer texts are cut to 99
// bytes). The password and key live in such buffers, so they are wiped when replaced, when
// wiped on purpose and when destroyed; no copy is left behind in freed memory.
class LoginTextBuffer {
 public:
  static constexpr size_t kSize = 100;

  LoginTextBuffer() { bytes_.fill(0); }
  ~LoginTextBuffer() { Wipe(); }
  LoginTextBuffer(const LoginTextBuffer&) = delete;
  LoginTextBuffer& operator=(const LoginTextBuffer&) = delete;

  void Set(const std::string& text) {
    Wipe();
    text.copy(bytes_.data(), kSize - 1);
  }
  void Wipe() { SecureZeroMemory(bytes_.data(), bytes_.size()); }
  const char* c_str() const { return bytes_.data(); }
  // True when every byte is zero (nothing of an earlier text is left).
  bool IsClear() const {
    for (char c : bytes_)
      if (c != '\0') return false;
    return true;
  }

 private:
  std::array<char, kSize> bytes_;
};

#endif  // APP_VOIP_LOGIN_TEXT_BUFFER_H_
