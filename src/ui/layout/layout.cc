/*
 * Places each child of a box against the whole of a rect, ignoring its siblings, and reads the
 * layout's own markup attributes. SetFloatPos handles one child: it insets the rect by the child's
 * margins, asks the child for its size, turns a stretch answer into the room left, clamps it to
 * the child's limits and aligns it. ArrangeChildren runs it for each visible child, and the linear
 * and tile layouts reuse it for their floating children. Changing padding or the child margin
 * makes an attached owner arrange again at once.
 */
#include "ui/layout/layout.h"

#include <algorithm>

#include "ui/core/box.h"
#include "ui/layout/layout_util.h"
#include "ui/utils/markup_values.h"
#include "ui/utils/ui_string_util.h"

namespace ui {

// An unknown name returns false and leaves it to the caller; subclass layouts fall back here for
// these two shared attributes.
bool Layout::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"padding") {
    SetPadding(ReadRect(value));
    return true;
  }
  if (name == L"childmargin") {
    SetChildMargin(_wtoi(value.c_str()));
    return true;
  }
  return false;
}

void Layout::SetPadding(const RECT& padding) {
  padding_ = padding;
  if (owner_)
    owner_->Arrange();
}

void Layout::SetChildMargin(int margin) {
  child_margin_ = margin;
  if (owner_)
    owner_->Arrange();
}

// Example: a rect 200 wide with margins of 10 on each side leaves 180; a centred child of width
// 100 starts at 10 + (180 - 100) / 2 = 50.
SIZE Layout::SetFloatPos(Control* control, RECT rect) {
  // An invisible child keeps its old position and counts as no size.
  if (!control->IsVisible())
    return SIZE{0, 0};
  const RECT margin = control->GetMargin();
  const int left = rect.left + margin.left;
  const int top = rect.top + margin.top;
  const int right = rect.right - margin.right;
  const int bottom = rect.bottom - margin.bottom;
  const SIZE available = {right - left, bottom - top};
  SIZE size = control->EstimateSize(available);
  if (control->GetFixedWidth() == kSizeAuto && control->GetFixedHeight() == kSizeAuto &&
      control->GetMaxWidth() == kSizeStretch) {
    // An auto-sized floating text wraps at the width it is given.
    const int limit = std::max<int>(available.cx, 0);
    // The estimate is taken again with the width fixed at the room, so the height follows the
    // wrapped text. The width then goes back to auto.
    if (size.cx > limit) {
      control->SetFixedWidth(limit, false);
      size = control->EstimateSize(available);
      control->SetFixedWidth(kSizeAuto, false);
    }
  }
  // A stretch answer fills the room between the margins, never less than zero.
  int cx = size.cx == kSizeStretch ? std::max<int>(available.cx, 0) : size.cx;
  cx = ClampWidth(control, cx);
  int cy = size.cy == kSizeStretch ? std::max<int>(available.cy, 0) : size.cy;
  cy = ClampHeight(control, cy);

  const int x = AlignedStart(control->GetHorAlignType(), left, right, cx);
  const int y = AlignedStart(control->GetVerAlignType(), top, bottom, cy);
  control->SetPos(RECT{x, y, x + cx, y + cy});
  return SIZE{cx, cy};
}

SIZE Layout::ArrangeChildren(const std::vector<Control*>& items, RECT rect) {
  SIZE needed = {0, 0};
  for (Control* item : items) {
    if (!item->IsVisible())
      continue;
    const SIZE size = SetFloatPos(item, rect);
    // The needed size is the largest child's, margins not included.
    needed.cx = std::max(needed.cx, size.cx);
    needed.cy = std::max(needed.cy, size.cy);
  }
  return needed;
}

SIZE Layout::EstimateSizeByChildren(const std::vector<Control*>& items, SIZE available) {
  SIZE size = {-9999, -9999};
  for (Control* item : items) {
    if (!item->IsVisible())
      continue;
    const SIZE item_size = item->EstimateSize(available);
    const RECT margin = item->GetMargin();
    const int cx = ClampWidth(item, item_size.cx);
    const int cy = ClampHeight(item, item_size.cy);
    // Each child counts with its margins, and padding is added once around the largest.
    size.cx = std::max<int>(size.cx, cx + margin.left + margin.right);
    size.cy = std::max<int>(size.cy, cy + margin.top + margin.bottom);
  }
  size.cx += padding_.left + padding_.right;
  size.cy += padding_.top + padding_.bottom;
  return size;
}

}  // namespace ui
