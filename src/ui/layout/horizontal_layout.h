#ifndef UI_LAYOUT_HORIZONTAL_LAYOUT_H_
#define UI_LAYOUT_HORIZONTAL_LAYOUT_H_

#include "ui/layout/linear_layout.h"

namespace ui {

// Children side by side from left to right; stretch children share what fixed ones leave.
class HLayout : public LinearLayout {
 public:
  HLayout() : LinearLayout(LayoutAxis::kHorizontal) {}
};

}  // namespace ui

#endif  // UI_LAYOUT_HORIZONTAL_LAYOUT_H_
