/*
 * Lays out children one after another along a horizontal or vertical axis. AxisView lets one piece
 * of code serve both axes by reading sizes, margins and rects as main (along the axis) and cross
 * (across it). ArrangeChildren first calls ShareStretchRoom to learn how much each stretch child
 * gets. It then walks the children in order and places each after the previous one, with
 * child_margin_ between them; floating children are placed against the whole rect and take no
 * room. EstimateSizeByChildren sums the children along the axis, takes the widest across it and
 * adds padding.
 */
#include "ui/layout/linear_layout.h"

#include <algorithm>

#include "ui/core/control.h"
#include "ui/layout/layout_util.h"

namespace ui {

namespace {

// Sizes, margins and rects seen along the layout's axis ("main") and across it ("cross").
class AxisView {
 public:
  explicit AxisView(LayoutAxis axis) : horizontal_(axis == LayoutAxis::kHorizontal) {}

  int Main(SIZE size) const { return horizontal_ ? size.cx : size.cy; }
  int Cross(SIZE size) const { return horizontal_ ? size.cy : size.cx; }
  SIZE MakeSize(int main, int cross) const {
    return horizontal_ ? SIZE{main, cross} : SIZE{cross, main};
  }
  int MainStart(const RECT& rc) const { return horizontal_ ? rc.left : rc.top; }
  int MainEnd(const RECT& rc) const { return horizontal_ ? rc.right : rc.bottom; }
  int CrossStart(const RECT& rc) const { return horizontal_ ? rc.top : rc.left; }
  int CrossEnd(const RECT& rc) const { return horizontal_ ? rc.bottom : rc.right; }
  RECT MakeRect(int main, int cross, int main_length, int cross_length) const {
    return horizontal_ ? RECT{main, cross, main + main_length, cross + cross_length}
                       : RECT{cross, main, cross + cross_length, main + main_length};
  }
  int ClampMain(const Control* item, int value) const {
    return horizontal_ ? ClampWidth(item, value) : ClampHeight(item, value);
  }
  int ClampCross(const Control* item, int value) const {
    return horizontal_ ? ClampHeight(item, value) : ClampWidth(item, value);
  }
  int CrossAlignment(const Control* item) const {
    return horizontal_ ? item->GetVerAlignType() : item->GetHorAlignType();
  }

 private:
  bool horizontal_;
};

// Only visible, non-floating children take room along the axis or count toward the gaps.
bool TakesPart(const Control* item) {
  return item->IsVisible() && !item->IsFloat();
}

}  // namespace

// Example: 100 pixels of room, 30 taken by fixed children, margins and gaps, and 3 stretch
// children: each gets 70 / 3 = 23 and left_over is 100 - 69 - 30 = 1, so the first stretch child
// gets 24.
LinearLayout::StretchShare LinearLayout::ShareStretchRoom(const std::vector<Control*>& items,
                                                          SIZE available,
                                                          int* placed_count) const {
  const AxisView axis(axis_);
  int count = 0;
  int stretch_count = 0;
  int fixed_total = 0;
  for (Control* item : items) {
    if (!TakesPart(item))
      continue;
    const int main = axis.Main(item->EstimateSize(available));
    const RECT margin = item->GetMargin();
    // Margins count for every child, stretch or not; only fixed children also add their clamped
    // size.
    fixed_total += axis.MainStart(margin) + axis.MainEnd(margin);
    if (main == kSizeStretch)
      ++stretch_count;
    else
      fixed_total += axis.ClampMain(item, main);
    ++count;
  }
  if (count > 0)
    fixed_total += child_margin_ * (count - 1);
  *placed_count = count;
  StretchShare share;
  // each never goes below zero; when fixed children already overflow the room, left_over comes out
  // negative and gives no extra pixels.
  if (stretch_count > 0)
    share.each = std::max<int>(0, (axis.Main(available) - fixed_total) / stretch_count);
  share.left_over = axis.Main(available) - stretch_count * share.each - fixed_total;
  return share;
}

SIZE LinearLayout::ArrangeChildren(const std::vector<Control*>& items, RECT rect) {
  const AxisView axis(axis_);
  const SIZE available = {rect.right - rect.left, rect.bottom - rect.top};
  int count = 0;
  StretchShare share = ShareStretchRoom(items, available, &count);

  int position = axis.MainStart(rect);
  int remaining = axis.Main(available);
  int needed_main = 0;
  int needed_cross = 0;
  for (Control* item : items) {
    if (!item->IsVisible())
      continue;
    if (item->IsFloat()) {
      SetFloatPos(item, rect);
      continue;
    }
    const RECT margin = item->GetMargin();
    remaining -= axis.MainStart(margin);
    // The child is asked with the room still left along the axis, after its own leading margin and
    // everything placed before it. This estimate can therefore differ from the one
    // ShareStretchRoom saw with the whole room.
    const SIZE size = item->EstimateSize(axis.MakeSize(remaining, axis.Cross(available)));
    int main = axis.Main(size);
    if (main == kSizeStretch) {
      main = share.each;
      // The spare pixels go one each to the first stretch children until left_over runs out.
      if (share.left_over > 0) {
        ++main;
        --share.left_over;
      }
    }
    main = axis.ClampMain(item, main);
    int cross = axis.Cross(size);
    if (cross == kSizeStretch)
      cross = axis.Cross(available) - axis.CrossStart(margin) - axis.CrossEnd(margin);
    cross = axis.ClampCross(item, std::max(cross, 0));

    const int cross_start =
        AlignedStart(axis.CrossAlignment(item), axis.CrossStart(rect) + axis.CrossStart(margin),
                     axis.CrossEnd(rect) - axis.CrossEnd(margin), cross);
    item->SetPos(axis.MakeRect(position + axis.MainStart(margin), cross_start, main, cross));

    const int outer = axis.MainStart(margin) + main + axis.MainEnd(margin);
    // position moves past both margins and the gap; remaining already lost the leading margin
    // above, so it drops only by the rest.
    position += outer + child_margin_;
    remaining -= main + axis.MainEnd(margin) + child_margin_;
    needed_main += outer;
    // needed_cross takes the child alone, without its cross margins.
    needed_cross = std::max(needed_cross, cross);
  }
  // Gaps sit only between children, so n participants have n - 1 of them.
  if (count > 0)
    needed_main += child_margin_ * (count - 1);
  return axis.MakeSize(needed_main, needed_cross);
}

SIZE LinearLayout::EstimateSizeByChildren(const std::vector<Control*>& items, SIZE available) {
  const AxisView axis(axis_);
  int main = 0;
  int cross = 0;
  int count = 0;
  for (Control* item : items) {
    if (!TakesPart(item))
      continue;
    const SIZE item_size = item->EstimateSize(available);
    const RECT margin = item->GetMargin();
    main += axis.ClampMain(item, axis.Main(item_size)) + axis.MainStart(margin) +
            axis.MainEnd(margin);
    cross = std::max(cross, axis.ClampCross(item, axis.Cross(item_size)) +
                                axis.CrossStart(margin) + axis.CrossEnd(margin));
    ++count;
  }
  if (count >= 2)
    main += child_margin_ * (count - 1);
  SIZE size = axis.MakeSize(main, cross);
  // Padding is added after the axis mapping because it is stored as left, top, right, bottom.
  size.cx += padding_.left + padding_.right;
  size.cy += padding_.top + padding_.bottom;
  return size;
}

}  // namespace ui
