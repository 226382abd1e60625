#ifndef UI_CONTROL_OLDER_LIST_LABEL_ELEMENT_H_
#define UI_CONTROL_OLDER_LIST_LABEL_ELEMENT_H_

#include "ui/control/label.h"
#include "ui/control/older/list_info.h"

namespace ui {

// A text item of the older list design: index, selection and owner, no text drawing of its own.
class CListElementUI : public LabelTemplate<Control>, public IListItem {
 public:
  // A row of a list spans the list's width (the selection bar with it), unlike a free label
  // that is as wide as its text; a skin can still give a width.
  CListElementUI() { fixed_width_ = kSizeStretch; }

  int GetIndex() const override { return index_; }
  void SetIndex(int index) override { index_ = index; }
  IListOwner* GetOwner() const override { return owner_; }
  void SetOwner(IListOwner* owner) override { owner_ = owner; }
  bool IsSelected() const override { return selected_; }
  void SetSelectedByOwner(bool selected) override { selected_ = selected; }
  // Selects or unselects through the owner (SelectListItem).
  bool Select(bool select, bool notify) override;

 protected:
  ListInfo* GetOwnerInfo() const;

  int index_ = -1;
  bool selected_ = false;
  IListOwner* owner_ = nullptr;
};

// "ListLabelElement": a text item painted from its owner's ListInfo.
class ListLabelElement : public CListElementUI {
 public:
  void SetVisibleAnimated(bool visible) override;
  void HandleEvent(EventArgs* event) override;
  void Paint(HDC dc, const RECT& paint) override;
  void DrawItemText(HDC dc, const RECT& rect) override;
  // The colour DrawItemText uses in the item's current state.
  DWORD GetItemTextColor() const;
};

}  // namespace ui

#endif  // UI_CONTROL_OLDER_LIST_LABEL_ELEMENT_H_
