/*
 * Places the visible children of a horizontal box left to right inside a rectangle and estimates
 * the size such a row needs. ArrangeChildren makes two passes: the first sums fixed widths,
 * margins and child_margin_ gaps to find each stretch child's share, and the second sets every
 * position. Floating children are placed apart by SetFloatPos and take no room in the row.
 * EstimateSizeByChildren sums the same widths without arranging and adds the padding.
 */
#include "ui/layout/horizontal_layout.h"

#include <algorithm>

#include "ui/core/control.h"
#include "ui/layout/layout_util.h"

namespace ui {

SIZE HLayout::ArrangeChildren(const std::vector<Control*>& items, RECT rect) {
  const SIZE available = {rect.right - rect.left, rect.bottom - rect.top};
  int count = 0;
  int stretch_count = 0;
  int fixed_total = 0;
  // Hidden and floating children stay out of the count, the fixed total and the gaps.
  for (Control* item : items) {
    if (!item->IsVisible() || item->IsFloat())
      continue;
    const SIZE size = item->EstimateSize(available);
    const RECT margin = item->GetMargin();
    // A stretch child adds only its margins here; its width is the share computed below.
    if (size.cx == kSizeStretch) {
      ++stretch_count;
      fixed_total += margin.left + margin.right;
    } else {
      fixed_total += ClampWidth(item, size.cx) + margin.left + margin.right;
    }
    ++count;
  }
  if (count > 0)
    fixed_total += child_margin_ * (count - 1);
  // With 101 px, 40 fixed and three stretch children, each gets (101 - 40) / 3 = 20 and the
  // deviation is 1, so the first one is 21 wide; when fixed widths exceed the room the share is 0
  // and the negative deviation adds nothing.
  const int stretch_width =
      stretch_count > 0 ? std::max<int>(0, (available.cx - fixed_total) / stretch_count) : 0;
  // The pixels the division leaves over go to the first stretch children, one each.
  int deviation = available.cx - stretch_count * stretch_width - fixed_total;

  int x = rect.left;
  int remaining = available.cx;
  SIZE needed = {0, 0};
  for (Control* item : items) {
    if (!item->IsVisible())
      continue;
    if (item->IsFloat()) {
      SetFloatPos(item, rect);
      continue;
    }
    const RECT margin = item->GetMargin();
    remaining -= margin.left;
    // Asked with the width left after earlier children, so this estimate can differ from the first
    // pass's.
    const SIZE size = item->EstimateSize(SIZE{remaining, available.cy});
    int cx = size.cx;
    if (cx == kSizeStretch) {
      cx = stretch_width;
      if (deviation > 0) {
        ++cx;
        --deviation;
      }
    }
    cx = ClampWidth(item, cx);
    int cy = size.cy;
    // A stretch height fills the rect less the vertical margins, held at 0 or more.
    if (cy == kSizeStretch)
      cy = available.cy - margin.top - margin.bottom;
    cy = ClampHeight(item, std::max(cy, 0));

    const int top_limit = rect.top + margin.top;
    const int bottom_limit = rect.bottom - margin.bottom;
    int top = top_limit;
    // Type 2 puts the child at the bottom, 1 centres it between the margins, and any other value
    // keeps it at the top.
    if (item->GetVerAlignType() == 2)
      top = bottom_limit - cy;
    else if (item->GetVerAlignType() == 1)
      top = top_limit + (bottom_limit - top_limit - cy) / 2;
    item->SetPos(RECT{x + margin.left, top, x + margin.left + cx, top + cy});

    x += margin.left + cx + margin.right + child_margin_;
    remaining -= cx + margin.right + child_margin_;
    needed.cx += margin.left + cx + margin.right;
    // The height reported is the tallest child without its vertical margins, and no padding is
    // added, unlike EstimateSizeByChildren.
    needed.cy = std::max<int>(needed.cy, cy);
  }
  if (count > 0)
    needed.cx += child_margin_ * (count - 1);
  return needed;
}

SIZE HLayout::EstimateSizeByChildren(const std::vector<Control*>& items, SIZE available) {
  SIZE size = {0, 0};
  int count = 0;
  for (Control* item : items) {
    if (!item->IsVisible() || item->IsFloat())
      continue;
    const SIZE item_size = item->EstimateSize(available);
    const RECT margin = item->GetMargin();
    size.cx += ClampWidth(item, item_size.cx) + margin.left + margin.right;
    // Here the vertical margins are included in the height.
    size.cy = std::max<int>(size.cy, ClampHeight(item, item_size.cy) + margin.top + margin.bottom);
    ++count;
  }
  if (count >= 2)
    size.cx += child_margin_ * (count - 1);
  size.cx += padding_.left + padding_.right;
  size.cy += padding_.top + padding_.bottom;
  return size;
}

}  // namespace ui
