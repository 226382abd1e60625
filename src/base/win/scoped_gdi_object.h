#ifndef BASE_WIN_SCOPED_GDI_OBJECT_H_
#define BASE_WIN_SCOPED_GDI_OBJECT_H_

#include <windows.h>

#include "base/win/scoped_generic.h"

namespace velt {

// A GDI object (bitmap, font, brush, pen, region) deleted with DeleteObject. An object must not
// be selected into a DC when its owner lets it go; ScopedSelectObject restores the DC first when
// it is declared after the owner.
template <typename T>
struct GdiObjectTraits {
  using Handle = T;
  static T InvalidValue() { return nullptr; }
  static bool IsValid(T object) { return object != nullptr; }
  static void Free(T object) { ::DeleteObject(object); }
};

template <typename T>
using ScopedGdiObject = ScopedGeneric<GdiObjectTraits<T>>;

using ScopedBitmap = ScopedGdiObject<HBITMAP>;
using ScopedFont = ScopedGdiObject<HFONT>;
using ScopedRegion = ScopedGdiObject<HRGN>;
using ScopedBrush = ScopedGdiObject<HBRUSH>;
using ScopedPen = ScopedGdiObject<HPEN>;

}  // namespace velt

#endif  // BASE_WIN_SCOPED_GDI_OBJECT_H_
