#ifndef UI_CONTROL_OLDER_LIST_INFO_H_
#define UI_CONTROL_OLDER_LIST_INFO_H_

#include <windows.h>

#include <map>
#include <string>

#include "ui/core/image.h"

namespace ui {

class Box;
class Control;
class IListOwner;

// How the items of a list owner look, read from the owner's "item..." attributes. The older list
// design of the setup programs' build: label items paint themselves from their owner's record.
struct ListInfo {
  Control* owner = nullptr;  // repainted (or re-arranged) when the record changes
  int font = -1;
  UINT text_style = DT_VCENTER | DT_END_ELLIPSIS;
  RECT text_padding = {0, 0, 0, 0};
  DWORD text_color = 0xff000000;
  bool alternate_background = false;
  DWORD selected_text_color = 0xff000000;
  DWORD hot_text_color = 0xff000000;
  DWORD disabled_text_color = 0xffcccccc;
  std::map<int, std::wstring> background_colors;  // states 0 normal, 1 hot, 3 disabled
  std::wstring selected_background_color;
  std::map<int, Image> images;  // 0 normal, 1 hot, 2 selected, 3 disabled

  // True when |name| is one of the item attributes (the owner then repaints); false otherwise.
  bool SetAttribute(const std::wstring& name, const std::wstring& value);
};

// A list owner of the older design hands its record to its items.
class IListInfoSource {
 public:
  virtual ~IListInfoSource() = default;
  virtual ListInfo* GetListInfo() = 0;
};

// An item of the older design: its index in the owner, its selection and its owner.
class IListItem {
 public:
  virtual ~IListItem() = default;
  virtual int GetIndex() const = 0;
  virtual void SetIndex(int index) = 0;
  virtual IListOwner* GetOwner() const = 0;
  virtual void SetOwner(IListOwner* owner) = 0;
  virtual bool IsSelected() const = 0;
  virtual bool Select(bool select, bool notify) = 0;
  virtual void DrawItemText(HDC dc, const RECT& rect) = 0;
  // Sets the flag as the owner's selection says, without asking the owner back (a list box
  // keeps its own selection and only tells the items).
  virtual void SetSelectedByOwner(bool selected) = 0;
};

// Select(select, notify) of an item: a disabled item refuses; otherwise the owner selects or
// unselects it, so the owner's selection and the item's |selected| flag never disagree (an owner
// that marks its choice first and then tells the item is not asked back). Without an owner only
// the flag changes. True when the item ends as asked.
bool SelectListItem(Control& item, IListOwner* owner, int index, bool& selected, bool select,
                    bool notify);

// The record of |owner| when it keeps one; null otherwise.
ListInfo* ListInfoOf(IListOwner* owner);

// The nearest visible and enabled list item of |box| from |index| (clamped) in the given
// direction; searching backwards without success searches forwards from the start. -1 for none.
int FindSelectableListItem(const Box& box, int index, bool forward);

// The text colour of |item| from the record: normal, or hot in the hot state; selected when
// selected; disabled when the item is disabled (that wins).
DWORD ListItemTextColor(const ListInfo& info, const Control& item, bool selected);

// Draws |text| into |rect| less the record's text padding, in the record's font and text style on
// one line. Nothing for an empty text.
void DrawListItemText(HDC dc, const ListInfo& info, const RECT& rect, const std::wstring& text,
                      DWORD color);

// The background of an item from its owner's record: the selected colour when selected or
// pushed, else the state's colour (skipped for normal odd rows with alternate rows on); then the
// first image that draws of disabled, selected, hot and normal (normal skipped likewise).
void PaintListItemBackground(HDC dc, Control& item, ListInfo& info, int index,
                             bool selected);

}  // namespace ui

#endif  // UI_CONTROL_OLDER_LIST_INFO_H_
