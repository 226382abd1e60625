/*
 * Implements the shared item helpers of the older list design. They parse the owner's item
 * attributes into a ListInfo, paint an item's background and text from that record, choose the
 * text colour by state, select an item through its owner and find the nearest selectable item.
 * Items reach the record through ListInfoOf, which returns it only when the owner implements
 * IListInfoSource. With an owner present, an item's selection flag is set from the owner's current
 * selection.
 */
#include "ui/control/older/list_info.h"

#include <cwchar>

#include "ui/control/list_owner.h"
#include "ui/core/box.h"
#include "ui/core/control.h"
#include "ui/core/global_resources.h"
#include "ui/core/painter.h"
#include "ui/core/state_image.h"

namespace ui {
namespace {

// Reads up to four integers in left, top, right, bottom order, skipping commas and spaces between
// them. Example: "4,2, 4,2" gives {4,2,4,2}. A shorter or non-numeric value leaves zeros in the
// rest, since wcstol then returns 0 without advancing.
RECT ParsePadding(const std::wstring& value) {
  RECT rect = {0, 0, 0, 0};
  const wchar_t* p = value.c_str();
  wchar_t* end = nullptr;
  LONG* fields[] = {&rect.left, &rect.top, &rect.right, &rect.bottom};
  for (LONG* field : fields) {
    *field = std::wcstol(p, &end, 10);
    p = end;
    while (*p == L',' || *p == L' ')
      ++p;
  }
  return rect;
}

}  // namespace

// Each recognised name stores its value and repaints the owner; padding re-arranges the owner
// instead, because the text area changes. Unknown names return false and leave the record and the
// owner untouched.
bool ListInfo::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"itemfont") {
    // _wtoi yields 0 for text that is not a number.
    font = _wtoi(value.c_str());
  } else if (name == L"itemalign") {
    // Each word found sets its alignment, so the last one checked wins.
    if (value.find(L"left") != std::wstring::npos)
      text_style &= ~static_cast<UINT>(DT_CENTER | DT_RIGHT);
    // Example: "left center" ends centred, because center is applied after left and clears the
    // other alignment bits.
    if (value.find(L"center") != std::wstring::npos) {
      text_style &= ~static_cast<UINT>(DT_LEFT | DT_RIGHT);
      text_style |= DT_CENTER;
    }
    if (value.find(L"right") != std::wstring::npos) {
      text_style &= ~static_cast<UINT>(DT_LEFT | DT_CENTER);
      text_style |= DT_RIGHT;
    }
  } else if (name == L"itemtextpadding") {
    text_padding = ParsePadding(value);
    if (owner != nullptr)
      owner->Arrange();
    return true;
  } else if (name == L"itemtextcolor") {
    text_color = GlobalResources::GetTextColor(value);
  } else if (name == L"itemselectedtextcolor") {
    selected_text_color = GlobalResources::GetTextColor(value);
  } else if (name == L"itemhottextcolor") {
    hot_text_color = GlobalResources::GetTextColor(value);
  } else if (name == L"itemdisabledtextcolor") {
    disabled_text_color = GlobalResources::GetTextColor(value);
  } else if (name == L"itembkcolor") {
    background_colors[kControlStateNormal] = value;
  } else if (name == L"itemhotbkcolor") {
    background_colors[kControlStateHot] = value;
  } else if (name == L"itemdisabledbkcolor") {
    background_colors[kControlStateDisabled] = value;
  } else if (name == L"itemselectedbkcolor") {
    selected_background_color = value;
  } else if (name == L"itemnoramlimage") {  // spelled so in the skins
    images[kControlStateNormal].SetImageString(value);
  } else if (name == L"itemhotimage") {
    images[kControlStateHot].SetImageString(value);
  } else if (name == L"itemselectedimage") {
    // The selected image is stored under the pushed state, which PaintListItemBackground draws for
    // selected or pushed items.
    images[kControlStatePushed].SetImageString(value);
  } else if (name == L"itemdisabledimage") {
    images[kControlStateDisabled].SetImageString(value);
  } else if (name == L"itemaltbk") {
    // Only the exact text "true" turns alternate rows on; any other value turns them off.
    alternate_background = value == L"true";
  } else {
    return false;
  }
  if (owner != nullptr)
    owner->Invalidate();
  return true;
}

void PaintListItemBackground(HDC dc, Control& item, ListInfo& info, int index,
                             bool selected) {
  // A box keeps its state when it is disabled, so ask for the disabled look directly.
  const int state = item.IsEnabled() ? item.GetState() : kControlStateDisabled;
  const bool pushed = state == kControlStatePushed;
  // With alternate rows on, odd indices skip the normal colour and the normal image. Example:
  // index 3 in the normal state draws no background of its own. Negative indices are not odd here,
  // because -1 % 2 is -1.
  const bool skip_normal = info.alternate_background && (index % 2) == 1;
  const RECT rect = item.GetPos();
  if (selected || pushed) {
    Painter::DrawColorByName(dc, rect, info.selected_background_color, 255);
  } else if (!(state == kControlStateNormal && skip_normal)) {
    const auto color = info.background_colors.find(state);
    if (color != info.background_colors.end())
      Painter::DrawColorByName(dc, rect, color->second, 255);
  }
  // Returns true only when an image is stored for the state and DrawImage reports that it drew. A
  // missing or failed image therefore falls through to the next candidate.
  auto draw = [&](int which) {
    auto it = info.images.find(which);
    return it != info.images.end() && item.DrawImage(dc, it->second);
  };
  // Candidates are tried in order and the first success ends painting. The hot image is tried only
  // in the hot state, which a disabled item never has here.
  if (!item.IsEnabled()) {
    if (draw(kControlStateDisabled))
      return;
  }
  if (selected || pushed) {
    if (draw(kControlStatePushed))
      return;
  }
  if (state == kControlStateHot && draw(kControlStateHot))
    return;
  if (!skip_normal)
    draw(kControlStateNormal);
}

bool SelectListItem(Control& item, IListOwner* owner, int index, bool& selected, bool select,
                    bool notify) {
  if (!item.IsEnabled())
    return false;
  // Asking for the state the flag already has succeeds without contacting the owner.
  if (select == selected)
    return true;
  if (owner == nullptr) {
    selected = select;
  } else {
    auto alive = item.GetWeakFlag();
    // Example: select true for index 2 while GetCurSel is 5 calls SelectItem(2). Select false in
    // the same case calls nothing, and the flag becomes false below. Unselecting the current item
    // asks the owner for -1, which clears its whole selection.
    if (select != (owner->GetCurSel() == index))
      owner->SelectItem(select ? index : -1, false, notify);
    if (alive.expired())
      return false;  // a select listener removed the item
    // The flag is read back from the owner rather than set from |select|. A refused or redirected
    // selection therefore leaves the item as the owner says, and the call returns false.
    selected = owner->GetCurSel() == index;
  }
  item.Invalidate();
  return selected == select;
}

ListInfo* ListInfoOf(IListOwner* owner) {
  // dynamic_cast yields null both for a null owner and for owners that keep no record.
  auto* source = dynamic_cast<IListInfoSource*>(owner);
  return source != nullptr ? source->GetListInfo() : nullptr;
}

int FindSelectableListItem(const Box& box, int index, bool forward) {
  const int count = box.GetCount();
  if (count == 0)
    return -1;
  // Example with count 5: index -3 starts at 0, and index 9 starts at 4.
  index = index < 0 ? 0 : (index >= count ? count - 1 : index);
  // Only controls that implement IListItem count, so other children of the box are passed over.
  auto selectable = [&box](int i) {
    Control* item = box.GetItemAt(i);
    return dynamic_cast<IListItem*>(item) != nullptr && item->IsVisible() && item->IsEnabled();
  };
  const int step = forward ? 1 : -1;
  for (int i = index; i >= 0 && i < count; i += step) {
    if (selectable(i))
      return i;
  }
  // A backward search that fails restarts forward from index 0. If that also fails, the result is
  // -1, since the forward call does not recurse.
  return forward ? -1 : FindSelectableListItem(box, 0, true);
}

DWORD ListItemTextColor(const ListInfo& info, const Control& item, bool selected) {
  // Later assignments override earlier ones. Example: a selected item under the mouse uses the
  // selected colour, and a disabled one always uses the disabled colour.
  DWORD color = item.GetState() == kControlStateHot ? info.hot_text_color : info.text_color;
  if (selected)
    color = info.selected_text_color;
  if (!item.IsEnabled())
    color = info.disabled_text_color;
  return color;
}

void DrawListItemText(HDC dc, const ListInfo& info, const RECT& rect, const std::wstring& text,
                      DWORD color) {
  if (text.empty())
    return;
  RECT area = rect;
  area.left += info.text_padding.left;
  area.top += info.text_padding.top;
  area.right -= info.text_padding.right;
  area.bottom -= info.text_padding.bottom;
  // DT_SINGLELINE is added to whatever style the record holds, which lets the record's DT_VCENTER
  // take effect.
  Painter::DrawText(dc, area, text, color, info.font, info.text_style | DT_SINGLELINE, 255);
}

}  // namespace ui
