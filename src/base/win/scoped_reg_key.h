// Registry keys of all three programs. The shipped programs are 32-bit, so every key is opened in
// the 32-bit view by name (kRegistryView): a 64-bit build then reads and writes exactly the keys
// the 32-bit programs see on 64-bit Windows, and the installer, the uninstaller and the client
// always agree on where a value lives.
#ifndef BASE_WIN_SCOPED_REG_KEY_H_
#define BASE_WIN_SCOPED_REG_KEY_H_

#include <windows.h>

#include "base/win/scoped_generic.h"

namespace velt {

constexpr REGSAM kRegistryView = KEY_WOW64_32KEY;

struct RegKeyTraits {
  using Handle = HKEY;
  static HKEY InvalidValue() { return nullptr; }
  static bool IsValid(HKEY key) { return key != nullptr; }
  static void Free(HKEY key) { ::RegCloseKey(key); }
};

// Owns an open registry key and closes it at scope end (the shared owner, see scoped_generic.h).
class ScopedRegKey : public ScopedGeneric<RegKeyTraits> {
 public:
  using ScopedGeneric<RegKeyTraits>::ScopedGeneric;

  // For the out parameter of RegOpenKeyExW / RegCreateKeyExW; closes a key held before.
  HKEY* Receive() { return ReceiveStorage(); }
};

}  // namespace velt

#endif  // BASE_WIN_SCOPED_REG_KEY_H_
