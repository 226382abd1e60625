/*
 * Arranges children in a grid of equal-width columns, filling each row left to right before moving
 * down. When an item width is set, ArrangeChildren derives the column count from the rect width,
 * which replaces any count set earlier. The width the division leaves over goes one pixel each to
 * the first tiles of every row. At the start of each row it measures that row's children to find
 * the row height, then centres each child in its tile. EstimateSizeByChildren works out the height
 * from the number of visible children and the first child's fixed height.
 */
#include "ui/layout/tile_layout.h"

#include <algorithm>

#include "ui/core/box.h"
#include "ui/layout/layout_util.h"
#include "ui/utils/markup_values.h"
#include "ui/utils/ui_string_util.h"

namespace ui {

bool TileLayout::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"itemsize") {
    SetItemSize(ReadSize(value));
    return true;
  }
  if (name == L"columns") {
    SetColumns(_wtoi(value.c_str()));
    return true;
  }
  // Padding and childmargin are handled by the base layout.
  return Layout::SetAttribute(name, value);
}

void TileLayout::SetColumns(int columns) {
  if (columns < 1)
    return;
  columns_ = columns;
  if (owner_)
    owner_->Arrange();
}

void TileLayout::SetItemSize(SIZE size) {
  // An unchanged size skips the re-arrange.
  if (size.cx == item_size_.cx && size.cy == item_size_.cy)
    return;
  item_size_ = size;
  if (owner_)
    owner_->Arrange();
}

SIZE TileLayout::ArrangeChildren(const std::vector<Control*>& items, RECT rect) {
  const int width = rect.right - rect.left;
  if (item_size_.cx > 0)
    columns_ = width / item_size_.cx;
  if (columns_ <= 0)
    columns_ = 1;
  const int tile_width = width / columns_;
  // Example: width 305 and item width 100 give 3 columns of 101 with 305 - 303 = 2 spare pixels,
  // so the tiles of each row are 102, 102 and 101 wide.
  const int first_deviation = width - tile_width * columns_;
  int deviation = first_deviation;
  int x = rect.left;
  int y = rect.top;
  int row_height = 0;
  int placed = 0;
  int needed_height = 0;
  for (size_t index = 0; index < items.size(); ++index) {
    Control* item = items[index];
    if (!item->IsVisible())
      continue;
    if (item->IsFloat()) {
      SetFloatPos(item, rect);
      continue;
    }
    int tile_right = x + tile_width;
    if (deviation > 0) {
      ++tile_right;
      --deviation;
    }
    // A row starts after every multiple of columns_ placed children. The look-ahead skips
    // invisible and floating children and stops after columns_ of them.
    if (placed % columns_ == 0) {
      // Measure the row: this child and the visible, non-floating ones after it.
      int column = 0;
      for (size_t next = index; next < items.size() && column < columns_; ++next) {
        Control* member = items[next];
        if (!member->IsVisible() || member->IsFloat())
          continue;
        const RECT margin = member->GetMargin();
        int available_cx = tile_right - x - margin.left - margin.right;
        // Half the child margin goes on each side of a tile, so edge tiles lose half of it and
        // inner tiles all of it.
        if (column == 0 || column == columns_ - 1)
          available_cx -= child_margin_ / 2;
        else
          available_cx -= child_margin_;
        available_cx = ClampWidth(member, available_cx);
        const SIZE size = member->EstimateSize(SIZE{available_cx, 9999});
        const int cy = ClampHeight(member, size.cy);
        row_height = std::max<int>(row_height, cy + margin.top + margin.bottom);
        ++column;
      }
    }
    const RECT margin = item->GetMargin();
    // The tile excludes the child's margins and half the child margin on each side; its height
    // runs to the row height measured above.
    RECT tile = {x + margin.left + child_margin_ / 2, y + margin.top,
                 tile_right - margin.right - child_margin_ / 2, y + row_height};
    const SIZE tile_size = {tile.right - tile.left, tile.bottom - tile.top};
    SIZE size = item->EstimateSize(tile_size);
    if (size.cx == kSizeStretch)
      size.cx = tile_size.cx;
    if (size.cy == kSizeStretch)
      size.cy = tile_size.cy;
    size.cx = ClampWidth(item, size.cx);
    size.cy = ClampHeight(item, size.cy);
    // The child is centred both ways within the tile.
    const int left = (tile.left + tile.right - size.cx) / 2;
    const int top = (tile.top + tile.bottom - size.cy) / 2;
    item->SetPos(RECT{left, top, left + size.cx, top + size.cy});

    ++placed;
    // After the last column, x returns to the left, y moves down by the row height plus the child
    // margin, and the spare pixels are handed out again.
    if (placed % columns_ == 0) {
      x = rect.left;
      y += row_height + child_margin_;
      row_height = 0;
      deviation = first_deviation;
    } else {
      x = tile_right;
    }
    // The height needed ends where the last placed tile ends; the width returned is always the
    // whole rect.
    needed_height = tile.bottom - rect.top;
  }
  return SIZE{width, needed_height};
}

SIZE TileLayout::EstimateSizeByChildren(const std::vector<Control*>& items, SIZE available) {
  // The qualified call runs Control's EstimateSize rather than any override in the owner, and only
  // its width is kept.
  SIZE size = owner_ ? owner_->Control::EstimateSize(available) : SIZE{0, 0};
  size.cy = 0;
  if (item_size_.cx > 0 && owner_) {
    columns_ = owner_->GetFixedWidth() / item_size_.cx;
    if (columns_ <= 0)
      columns_ = 1;
  }
  int visible = 0;
  for (Control* item : items) {
    if (item->IsVisible())
      ++visible;
  }
  if (visible > 0) {
    // Rows round up: 7 visible children in 3 columns make 3 rows, so the height is 2 child margins
    // plus 3 times the first child's fixed height, plus padding.
    const int rows = (visible + columns_ - 1) / columns_;
    size.cy = (rows - 1) * child_margin_ + rows * items.front()->GetFixedHeight() +
              padding_.top + padding_.bottom;
  }
  return size;
}

}  // namespace ui
