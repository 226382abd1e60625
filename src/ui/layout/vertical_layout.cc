/*
 * Stacks children from top to bottom in two passes. The first pass adds up the heights of the
 * fixed children, the vertical margins of every child and the gaps. It then splits what is left of
 * the rect's height among the stretch children, and the pixels the division leaves over go one
 * each to the first of them. The second pass places each child below the previous one at its own
 * width, or the full width when it stretches, aligned between its side margins. Floating children
 * are placed against the whole rect.
 */
#include "ui/layout/vertical_layout.h"

#include <algorithm>

#include "ui/core/control.h"
#include "ui/layout/layout_util.h"

namespace ui {

SIZE VLayout::ArrangeChildren(const std::vector<Control*>& items, RECT rect) {
  const SIZE available = {rect.right - rect.left, rect.bottom - rect.top};
  int count = 0;
  int stretch_count = 0;
  int fixed_total = 0;
  for (Control* item : items) {
    if (!item->IsVisible() || item->IsFloat())
      continue;
    const SIZE size = item->EstimateSize(available);
    const RECT margin = item->GetMargin();
    if (size.cy == kSizeStretch) {
      ++stretch_count;
      fixed_total += margin.top + margin.bottom;
    } else {
      fixed_total += ClampHeight(item, size.cy) + margin.top + margin.bottom;
    }
    ++count;
  }
  if (count > 0)
    fixed_total += child_margin_ * (count - 1);
  const int stretch_height =
      stretch_count > 0 ? std::max<int>(0, (available.cy - fixed_total) / stretch_count) : 0;
  // Example: a height of 100 with 41 taken by fixed parts and 3 stretch children gives each 59 / 3
  // = 19 and a deviation of 100 - 57 - 41 = 2, so the first two get 20.
  int deviation = available.cy - stretch_count * stretch_height - fixed_total;

  int y = rect.top;
  int remaining = available.cy;
  SIZE needed = {0, 0};
  for (Control* item : items) {
    if (!item->IsVisible())
      continue;
    if (item->IsFloat()) {
      SetFloatPos(item, rect);
      continue;
    }
    const RECT margin = item->GetMargin();
    remaining -= margin.top;
    // The child is asked with the height still left after the children above it and its own top
    // margin.
    const SIZE size = item->EstimateSize(SIZE{available.cx, remaining});
    int cy = size.cy;
    if (cy == kSizeStretch) {
      cy = stretch_height;
      if (deviation > 0) {
        ++cy;
        --deviation;
      }
    }
    cy = ClampHeight(item, cy);
    int cx = size.cx;
    if (cx == kSizeStretch)
      cx = available.cx - margin.left - margin.right;
    cx = ClampWidth(item, std::max(cx, 0));

    const int left_limit = rect.left + margin.left;
    const int right_limit = rect.right - margin.right;
    int left = left_limit;
    // An alignment of 2 puts the child against the right limit and 1 centres it; any other value
    // keeps it at the left.
    if (item->GetHorAlignType() == 2)
      left = right_limit - cx;
    else if (item->GetHorAlignType() == 1)
      left = left_limit + (right_limit - left_limit - cx) / 2;
    item->SetPos(RECT{left, y + margin.top, left + cx, y + margin.top + cy});

    y += margin.top + cy + margin.bottom + child_margin_;
    remaining -= cy + margin.bottom + child_margin_;
    needed.cy += margin.top + cy + margin.bottom;
    // The width needed is the widest child's, margins not included.
    needed.cx = std::max<int>(needed.cx, cx);
  }
  if (count > 0)
    needed.cy += child_margin_ * (count - 1);
  return needed;
}

SIZE VLayout::EstimateSizeByChildren(const std::vector<Control*>& items, SIZE available) {
  SIZE size = {0, 0};
  int count = 0;
  for (Control* item : items) {
    if (!item->IsVisible() || item->IsFloat())
      continue;
    const SIZE item_size = item->EstimateSize(available);
    const RECT margin = item->GetMargin();
    // Each counted child adds its clamped height and vertical margins; the width is the widest
    // child plus its side margins.
    size.cy += ClampHeight(item, item_size.cy) + margin.top + margin.bottom;
    size.cx = std::max<int>(size.cx, ClampWidth(item, item_size.cx) + margin.left + margin.right);
    ++count;
  }
  if (count >= 2)
    size.cy += child_margin_ * (count - 1);
  size.cx += padding_.left + padding_.right;
  size.cy += padding_.top + padding_.bottom;
  return size;
}

}  // namespace ui
