#ifndef UI_LAYOUT_VERTICAL_LAYOUT_H_
#define UI_LAYOUT_VERTICAL_LAYOUT_H_

#include "ui/layout/linear_layout.h"

namespace ui {

// Children one below the other; stretch children share what fixed ones leave.
class VLayout : public LinearLayout {
 public:
  VLayout() : LinearLayout(LayoutAxis::kVertical) {}
};

}  // namespace ui

#endif  // UI_LAYOUT_VERTICAL_LAYOUT_H_
