#include "app/utils/registry_util.h"

#include <windows.h>

namespace {

constexpr REGSAM kAccess = KEY_ALL_ACCESS | KEY_WOW64_32KEY;

// Owns an open registry key.
class ScopedRegKey {
 public:
  ScopedRegKey() = default;
  ScopedRegKey(const ScopedRegKey&) = delete;
  ScopedRegKey& operator=(const ScopedRegKey&) = delete;
  ~ScopedRegKey() {
    if (key_)
      ::RegCloseKey(key_);
  }

  bool Open(const std::wstring& sub_key) {
    return ::RegOpenKeyExW(HKEY_CURRENT_USER, sub_key.c_str(), 0, kAccess, &key_) == ERROR_SUCCESS;
  }
  bool Create(const std::wstring& sub_key) {
    return ::RegCreateKeyExW(HKEY_CURRENT_USER, sub_key.c_str(), 0, nullptr, 0, kAccess, nullptr,
                             &key_, nullptr) == ERROR_SUCCESS;
  }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

bool SetRegistryString(const std::wstring& sub_key, const std::wstring& value_name,
                       const std::wstring& value) {
  ScopedRegKey key;
  if (!key.Open(sub_key) && !key.Create(sub_key))
    return false;
  const DWORD size = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  return ::RegSetValueExW(key.get(), value_name.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(value.c_str()), size) == ERROR_SUCCESS;
}

bool DeleteRegistryValue(const std::wstring& sub_key, const std::wstring& value_name) {
  ScopedRegKey key;
  return key.Open(sub_key) && ::RegDeleteValueW(key.get(), value_name.c_str()) == ERROR_SUCCESS;
}
