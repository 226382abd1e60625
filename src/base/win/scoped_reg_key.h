// Registry keys of all three programs. The shipped programs are 32-bit, so every key is opened in
// the 32-bit view by name (kRegistryView): a 64-bit build then reads and writes exactly the keys
// the 32-bit programs see on 64-bit Windows, and the installer, the uninstaller and the client
// always agree on where a value lives.
#ifndef BASE_WIN_SCOPED_REG_KEY_H_
#define BASE_WIN_SCOPED_REG_KEY_H_

#include <windows.h>

namespace velt {

constexpr REGSAM kRegistryView = KEY_WOW64_32KEY;

// Owns an open registry key and closes it at scope end.
class ScopedRegKey {
 public:
  ScopedRegKey() = default;
  explicit ScopedRegKey(HKEY key) : key_(key) {}
  ScopedRegKey(const ScopedRegKey&) = delete;
  ScopedRegKey& operator=(const ScopedRegKey&) = delete;
  ~ScopedRegKey() { Reset(); }

  HKEY Get() const { return key_; }
  // For the out parameter of RegOpenKeyExW / RegCreateKeyExW; closes a key held before.
  HKEY* Receive() {
    Reset();
    return &key_;
  }
  explicit operator bool() const { return key_ != nullptr; }
  void Reset() {
    if (key_)
      ::RegCloseKey(key_);
    key_ = nullptr;
  }

 private:
  HKEY key_ = nullptr;
};

}  // namespace velt

#endif  // BASE_WIN_SCOPED_REG_KEY_H_
