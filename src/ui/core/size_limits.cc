/*
 * Bounds sizes read from skins: windows by the virtual screen and controls by kMaxControlExtent,
 * with each refusal logged under the caller's label.
 */
#include "ui/core/size_limits.h"

#include <algorithm>

#include "base/log/log.h"

namespace ui {

SIZE GetMaxWindowSize() {
  const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // A metric of zero or less falls back to kMaxControlExtent.
  return SIZE{width > 0 ? width : kMaxControlExtent, height > 0 ? height : kMaxControlExtent};
}

SIZE ClampWindowSize(SIZE size, const char* what) {
  const SIZE limit = GetMaxWindowSize();
  if (size.cx <= limit.cx && size.cy <= limit.cy)
    return size;
  VLOG(LV_WAR, "[ui]skin %s %ldx%ld refused, bounded to %ldx%ld", what, size.cx, size.cy,
       std::min(size.cx, limit.cx), std::min(size.cy, limit.cy));
  // Each side is bounded on its own: 5000x600 on a 1920x1080 virtual screen becomes 1920x600.
  return SIZE{std::min(size.cx, limit.cx), std::min(size.cy, limit.cy)};
}

int ClampControlExtent(int value, const char* what) {
  if (value <= kMaxControlExtent)
    return value;
  VLOG(LV_WAR, "[ui]skin %s %d refused, bounded to %d", what, value, kMaxControlExtent);
  return kMaxControlExtent;
}

}  // namespace ui
