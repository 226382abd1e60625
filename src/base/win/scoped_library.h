#ifndef BASE_WIN_SCOPED_LIBRARY_H_
#define BASE_WIN_SCOPED_LIBRARY_H_

#include <windows.h>

#include "base/win/scoped_generic.h"

namespace velt {

// A module of LoadLibraryW, freed with FreeLibrary.
struct LibraryTraits {
  using Handle = HMODULE;
  static HMODULE InvalidValue() { return nullptr; }
  static bool IsValid(HMODULE module) { return module != nullptr; }
  static void Free(HMODULE module) { ::FreeLibrary(module); }
};
using ScopedLibrary = ScopedGeneric<LibraryTraits>;

}  // namespace velt

#endif  // BASE_WIN_SCOPED_LIBRARY_H_
