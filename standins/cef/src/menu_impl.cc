/*
 * Keeps a context menu as a flat vector of items, where an item may own a nested model for its
 * submenu, and answers the CefMenuModel calls either by position or by command id. Every lookup by
 * id goes through GetIndexOf, which returns the first non-separator item with that id: a repeated
 * id resolves to its earliest item, and a separator is never found by id. ToJson reports the tree
 * to the automation channel, and BuildMenu turns the same tree into a Win32 popup menu.
 * FillDefaultMenu adds the engine's default entries, chosen from the flags that
 * ContextMenuParamsImpl reads out of an automation JSON object.
 */
#include "menu_impl.h"

namespace cefstandin {

// Removes every item, along with any submenu models the items hold, and always reports success.
bool MenuModelImpl::Clear() {
  items_.clear();
  return true;
}
bool MenuModelImpl::AddSeparator() {
  Item i;
  i.type = MENUITEMTYPE_SEPARATOR;
  // Separators carry id -1, and lookups by id skip separators, so calls such as SetLabel(-1) or
  // Remove(-1) never reach one.
  i.command_id = -1;
  items_.push_back(i);
  return true;
}
// Appends a plain command item with the defaults from Item (enabled, visible, unchecked). An id
// that is already present is added a second time rather than replaced, and later lookups by id
// then find only the earlier item.
bool MenuModelImpl::AddItem(int command_id, const CefString& label) {
  Item i;
  i.command_id = command_id;
  i.label = label;
  items_.push_back(i);
  return true;
}
bool MenuModelImpl::AddCheckItem(int command_id, const CefString& label) {
  // Builds the item through AddItem and then retypes the new last item, so a check item starts out
  // unchecked.
  AddItem(command_id, label);
  items_.back().type = MENUITEMTYPE_CHECK;
  return true;
}
bool MenuModelImpl::AddRadioItem(int command_id, const CefString& label, int group_id) {
  AddItem(command_id, label);
  items_.back().type = MENUITEMTYPE_RADIO;
  // The group id is only stored; SetChecked changes a single item and leaves the other members of
  // its group as they are.
  items_.back().group_id = group_id;
  return true;
}
CefRefPtr<CefMenuModel> MenuModelImpl::AddSubMenu(int command_id, const CefString& label) {
  AddItem(command_id, label);
  items_.back().type = MENUITEMTYPE_SUBMENU;
  // The nested model is created as a submenu and owned by the item's ref-counted pointer; the
  // caller gets another reference to the same model to fill in.
  items_.back().submenu = new MenuModelImpl(true);
  return items_.back().submenu.get();
}
bool MenuModelImpl::InsertSeparatorAt(int index) {
  // An index equal to GetCount() appends. With 3 items, index 3 inserts at the end, while 4 or -1
  // fails and leaves the list unchanged.
  if (index < 0 || index > GetCount()) return false;
  Item i;
  i.type = MENUITEMTYPE_SEPARATOR;
  i.command_id = -1;
  items_.insert(items_.begin() + index, i);
  return true;
}
bool MenuModelImpl::InsertItemAt(int index, int command_id, const CefString& label) {
  if (index < 0 || index > GetCount()) return false;
  Item i;
  i.command_id = command_id;
  i.label = label;
  items_.insert(items_.begin() + index, i);
  return true;
}
// For an unknown id, GetIndexOf gives -1, which RemoveAt rejects, so the result is false. Only the
// first item with the id is removed.
bool MenuModelImpl::Remove(int command_id) { return RemoveAt(GetIndexOf(command_id)); }
bool MenuModelImpl::RemoveAt(int index) {
  // Unlike the insert methods, the index here must name an existing item, so GetCount() itself is
  // rejected.
  if (index < 0 || index >= GetCount()) return false;
  items_.erase(items_.begin() + index);
  return true;
}
// A linear scan in list order that skips separators, so lookups by id never land on one.
int MenuModelImpl::GetIndexOf(int command_id) {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].command_id == command_id && items_[i].type != MENUITEMTYPE_SEPARATOR)
      return static_cast<int>(i);
  return -1;
}
int MenuModelImpl::GetCommandIdAt(int index) {
  // An index out of range gives -1, the same id separators carry, so a -1 result alone does not
  // tell the two cases apart.
  return index >= 0 && index < GetCount() ? items_[index].command_id : -1;
}
MenuModelImpl::Item* MenuModelImpl::Find(int command_id) {
  int i = GetIndexOf(command_id);
  // The pointer points into items_ and lasts only until the next insert or erase; each caller uses
  // it within a single call.
  return i < 0 ? nullptr : &items_[i];
}
CefString MenuModelImpl::GetLabel(int command_id) {
  Item* i = Find(command_id);
  // An unknown id gives an empty label rather than a failure.
  return i ? i->label : CefString();
}
CefString MenuModelImpl::GetLabelAt(int index) {
  return index >= 0 && index < GetCount() ? items_[index].label : CefString();
}
bool MenuModelImpl::SetLabel(int command_id, const CefString& label) {
  Item* i = Find(command_id);
  if (i) i->label = label;
  return i != nullptr;
}
MenuModelImpl::MenuItemType MenuModelImpl::GetType(int command_id) {
  Item* i = Find(command_id);
  return i ? i->type : MENUITEMTYPE_NONE;
}
MenuModelImpl::MenuItemType MenuModelImpl::GetTypeAt(int index) {
  return index >= 0 && index < GetCount() ? items_[index].type : MENUITEMTYPE_NONE;
}
bool MenuModelImpl::IsVisible(int command_id) {
  Item* i = Find(command_id);
  // Gives false both for a hidden item and for an id that is not present.
  return i && i->visible;
}
bool MenuModelImpl::SetVisible(int command_id, bool visible) {
  Item* i = Find(command_id);
  if (i) i->visible = visible;
  return i != nullptr;
}
bool MenuModelImpl::IsEnabled(int command_id) {
  Item* i = Find(command_id);
  return i && i->enabled;
}
bool MenuModelImpl::IsEnabledAt(int index) {
  return index >= 0 && index < GetCount() && items_[index].enabled;
}
bool MenuModelImpl::SetEnabled(int command_id, bool enabled) {
  Item* i = Find(command_id);
  if (i) i->enabled = enabled;
  return i != nullptr;
}
// Unlike SetEnabled, the index form also reaches separators, because it does not look at the item
// type.
bool MenuModelImpl::SetEnabledAt(int index, bool enabled) {
  if (index < 0 || index >= GetCount()) return false;
  items_[index].enabled = enabled;
  return true;
}
bool MenuModelImpl::IsChecked(int command_id) {
  Item* i = Find(command_id);
  return i && i->checked;
}
// Sets the flag on any item type; BuildMenu draws a check mark on any plain item that has it set.
bool MenuModelImpl::SetChecked(int command_id, bool checked) {
  Item* i = Find(command_id);
  if (i) i->checked = checked;
  return i != nullptr;
}

// Writes one object per item, with hidden items included. A separator gets only
// {"separator":true}. "visible" is written only when false, so a reader treats a missing key as
// visible. Submenus nest recursively. Example:
// [{"id":26,"label":"&Copy","enabled":true},{"separator":true}].
Json::Value MenuModelImpl::ToJson() const {
  Json::Value out(Json::arrayValue);
  for (const auto& i : items_) {
    Json::Value v;
    if (i.type == MENUITEMTYPE_SEPARATOR) {
      v["separator"] = true;
    } else {
      v["id"] = i.command_id;
      v["label"] = i.label.ToString();
      v["enabled"] = i.enabled;
      if (!i.visible) v["visible"] = false;
      if (i.submenu) v["submenu"] = i.submenu->ToJson();
    }
    out.append(v);
  }
  return out;
}

HMENU MenuModelImpl::BuildMenu() const {
  HMENU menu = CreatePopupMenu();
  for (const auto& i : items_) {
    // Hidden items are left out entirely, hidden separators included, so the popup can differ from
    // ToJson, which lists them.
    if (!i.visible) continue;
    if (i.type == MENUITEMTYPE_SEPARATOR) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else if (i.submenu) {
      // A submenu is built recursively, and its handle goes in the identifier slot, as MF_POPUP
      // requires.
      AppendMenuW(menu, MF_POPUP | (i.enabled ? 0 : MF_GRAYED),
                  reinterpret_cast<UINT_PTR>(i.submenu->BuildMenu()), i.label.c_str());
    } else {
      // The command id becomes the item's menu identifier, and the disabled and checked flags map
      // onto MF_GRAYED and MF_CHECKED.
      AppendMenuW(menu, MF_STRING | (i.enabled ? 0 : MF_GRAYED) | (i.checked ? MF_CHECKED : 0),
                  static_cast<UINT_PTR>(i.command_id), i.label.c_str());
    }
  }
  return menu;
}

// Missing keys read as 0 or an empty string through jsoncpp's null values. The exception is
// type_flags, which falls back to CM_TYPEFLAG_PAGE, so an object holding only "x" and "y" yields
// the page menu.
ContextMenuParamsImpl::ContextMenuParamsImpl(const Json::Value& p, const CefString& page_url,
                                             const CefString& frame_url)
    : x_(p["x"].asInt()), y_(p["y"].asInt()),
      type_flags_(p.isMember("type_flags") ? p["type_flags"].asInt() : CM_TYPEFLAG_PAGE),
      media_type_(p["media_type"].asInt()), edit_flags_(p["edit_flags"].asInt()),
      link_url_(p["link_url"].asString()), source_url_(p["source_url"].asString()),
      selection_text_(p["selection_text"].asString()), title_text_(p["title_text"].asString()),
      page_url_(page_url), frame_url_(frame_url) {}

// Appends to the model rather than replacing its contents. The first matching flag picks the set:
// editable, then selection, then page or frame. Any other flags leave the model untouched.
void FillDefaultMenu(CefRefPtr<CefContextMenuParams> params, CefRefPtr<MenuModelImpl> model,
                     bool can_go_back, bool can_go_forward) {
  int flags = params->GetTypeFlags();
  if (flags & CM_TYPEFLAG_EDITABLE) {
    model->AddItem(MENU_ID_UNDO, "&Undo");
    model->AddItem(MENU_ID_REDO, "&Redo");
    model->AddSeparator();
    model->AddItem(MENU_ID_CUT, "Cu&t");
    model->AddItem(MENU_ID_COPY, "&Copy");
    model->AddItem(MENU_ID_PASTE, "&Paste");
    model->AddItem(MENU_ID_DELETE, "&Delete");
    model->AddSeparator();
    model->AddItem(MENU_ID_SELECT_ALL, "Select &All");
    // Each edit-state bit enables one entry. With only CM_EDITFLAG_CAN_COPY set, Copy stays
    // enabled and the other six are grayed out.
    int edit = params->GetEditStateFlags();
    model->SetEnabled(MENU_ID_UNDO, edit & CM_EDITFLAG_CAN_UNDO);
    model->SetEnabled(MENU_ID_REDO, edit & CM_EDITFLAG_CAN_REDO);
    model->SetEnabled(MENU_ID_CUT, edit & CM_EDITFLAG_CAN_CUT);
    model->SetEnabled(MENU_ID_COPY, edit & CM_EDITFLAG_CAN_COPY);
    model->SetEnabled(MENU_ID_PASTE, edit & CM_EDITFLAG_CAN_PASTE);
    model->SetEnabled(MENU_ID_DELETE, edit & CM_EDITFLAG_CAN_DELETE);
    model->SetEnabled(MENU_ID_SELECT_ALL, edit & CM_EDITFLAG_CAN_SELECT_ALL);
  } else if (flags & CM_TYPEFLAG_SELECTION) {
    model->AddItem(MENU_ID_COPY, "&Copy");
  } else if (flags & (CM_TYPEFLAG_PAGE | CM_TYPEFLAG_FRAME)) {
    model->AddItem(MENU_ID_BACK, "&Back");
    model->AddItem(MENU_ID_FORWARD, "&Forward");
    model->AddSeparator();
    model->AddItem(MENU_ID_PRINT, "&Print...");
    model->AddItem(MENU_ID_VIEW_SOURCE, "View s&ource");
    // Back and Forward follow the browser's history, while Print and View source are always left
    // enabled.
    model->SetEnabled(MENU_ID_BACK, can_go_back);
    model->SetEnabled(MENU_ID_FORWARD, can_go_forward);
  }
}

}  // namespace cefstandin
