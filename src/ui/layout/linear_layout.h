#ifndef UI_LAYOUT_LINEAR_LAYOUT_H_
#define UI_LAYOUT_LINEAR_LAYOUT_H_

#include "ui/layout/layout.h"

namespace ui {

// The direction a linear layout stacks its children in.
enum class LayoutAxis {
  kHorizontal,  // left to right
  kVertical,    // top to bottom
};

// Children one after the other along an axis: fixed children take their size, stretch children
// share what is left (the pixels the division leaves over go to the first ones, one each), and
// across the axis each child takes its own size (or all of it when stretched), aligned by its
// own alignment across the axis. The horizontal and vertical boxes are this layout.
class LinearLayout : public Layout {
 public:
  explicit LinearLayout(LayoutAxis axis) : axis_(axis) {}

  SIZE ArrangeChildren(const std::vector<Control*>& items, RECT rect) override;
  SIZE EstimateSizeByChildren(const std::vector<Control*>& items, SIZE available) override;

  LayoutAxis GetAxis() const { return axis_; }

 private:
  struct StretchShare {
    int each = 0;       // what every stretch child gets
    int left_over = 0;  // one more pixel for this many of them, the first ones
  };
  StretchShare ShareStretchRoom(const std::vector<Control*>& items, SIZE available,
                                int* placed_count) const;

  LayoutAxis axis_;
};

}  // namespace ui

#endif  // UI_LAYOUT_LINEAR_LAYOUT_H_
