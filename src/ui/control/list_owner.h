#ifndef UI_CONTROL_LIST_OWNER_H_
#define UI_CONTROL_LIST_OWNER_H_

#include <windows.h>

#include "ui/core/event_types.h"

namespace ui {

// What a list element needs of its list.
class IListOwner {
 public:
  virtual ~IListOwner() = default;
  // The current selection, -1 for none.
  virtual int GetCurSel() const = 0;
  virtual bool SelectItem(int index, bool take_focus = false, bool trigger = true) = 0;
  virtual bool DispatchEvent(EventArgs* event) = 0;
  // Scrolls so that |item_rect| lies inside the list's view.
  virtual void EnsureVisible(const RECT& item_rect) = 0;
  virtual void StopScrollAnimation() = 0;
};

}  // namespace ui

#endif  // UI_CONTROL_LIST_OWNER_H_
