#ifndef UI_LAYOUT_TILE_LAYOUT_H_
#define UI_LAYOUT_TILE_LAYOUT_H_

#include "ui/layout/layout.h"

namespace ui {

// Children in a grid of equal tiles, row by row; each child is centred in its tile.
class TileLayout : public Layout {
 public:
  bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
  SIZE ArrangeChildren(const std::vector<Control*>& items, RECT rect) override;
  SIZE EstimateSizeByChildren(const std::vector<Control*>& items, SIZE available) override;

  int GetColumns() const { return columns_; }
  // Values below 1 are ignored.
  void SetColumns(int columns);
  SIZE GetItemSize() const { return item_size_; }
  void SetItemSize(SIZE size);

 private:
  int columns_ = 1;
  SIZE item_size_ = {0, 0};
};

}  // namespace ui

#endif  // UI_LAYOUT_TILE_LAYOUT_H_
