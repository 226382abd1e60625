#ifndef UI_LAYOUT_HORIZONTAL_LAYOUT_H_
#define UI_LAYOUT_HORIZONTAL_LAYOUT_H_

#include "ui/layout/layout.h"

namespace ui {

// Children side by side from left to right; stretch children share what fixed ones leave.
class HLayout : public Layout {
 public:
  SIZE ArrangeChildren(const std::vector<Control*>& items, RECT rect) override;
  SIZE EstimateSizeByChildren(const std::vector<Control*>& items, SIZE available) override;
};

}  // namespace ui

#endif  // UI_LAYOUT_HORIZONTAL_LAYOUT_H_
