#ifndef UI_LAYOUT_LAYOUT_UTIL_H_
#define UI_LAYOUT_LAYOUT_UTIL_H_

#include <algorithm>

#include "ui/core/control.h"

namespace ui {

// At least the minimum, at most the maximum when that is not negative.
inline int ClampWidth(const Control* control, int cx) {
  cx = std::max(cx, control->GetMinWidth());
  if (control->GetMaxWidth() >= 0)
    cx = std::min(cx, control->GetMaxWidth());
  return cx;
}

inline int ClampHeight(const Control* control, int cy) {
  cy = std::max(cy, control->GetMinHeight());
  if (control->GetMaxHeight() >= 0)
    cy = std::min(cy, control->GetMaxHeight());
  return cy;
}

// Where an element of |length| with |alignment| starts in the room from |start| to |end|.
inline int AlignedStart(int alignment, int start, int end, int length) {
  if (alignment == kAlignEnd)
    return end - length;
  if (alignment == kAlignCenter)
    return start + (end - start - length) / 2;
  return start;
}

}  // namespace ui

#endif  // UI_LAYOUT_LAYOUT_UTIL_H_
