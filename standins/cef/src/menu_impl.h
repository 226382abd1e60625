/*
 * Declares the in-memory context menu model and the menu parameters that the engine hands to
 * client context-menu handlers. MenuModelImpl implements CefMenuModel over a vector of Item
 * records, with each submenu held as a nested ref-counted model. ContextMenuParamsImpl is built
 * once from an automation JSON object plus the page and frame addresses, and gives fixed answers
 * for spelling, media state and charset. FillDefaultMenu connects the two: it reads the parameters
 * and adds the engine's default entries to a model.
 */
#pragma once

#include <json/json.h>

#include <vector>

#include "include/cef_context_menu_handler.h"
#include "include/cef_menu_model.h"

namespace cefstandin {

class MenuModelImpl : public CefMenuModel {
 public:
  // One menu entry. A separator has command_id -1, and ToJson ignores its other fields.
  struct Item {
    MenuItemType type = MENUITEMTYPE_COMMAND;
    int command_id = 0;
    CefString label;
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    // Stays -1 unless the item was added by AddRadioItem.
    int group_id = -1;
    // Set only by AddSubMenu. ToJson and BuildMenu recurse whenever it is non-null.
    CefRefPtr<MenuModelImpl> submenu;
  };

  // Top-level models use the default false; AddSubMenu passes true for nested ones.
  explicit MenuModelImpl(bool is_submenu = false) : is_submenu_(is_submenu) {}
  bool IsSubMenu() override { return is_submenu_; }
  bool Clear() override;
  // Separators and hidden items are counted too, so index arguments cover them as well.
  int GetCount() override { return static_cast<int>(items_.size()); }
  bool AddSeparator() override;
  bool AddItem(int command_id, const CefString& label) override;
  bool AddCheckItem(int command_id, const CefString& label) override;
  bool AddRadioItem(int command_id, const CefString& label, int group_id) override;
  CefRefPtr<CefMenuModel> AddSubMenu(int command_id, const CefString& label) override;
  bool InsertSeparatorAt(int index) override;
  bool InsertItemAt(int index, int command_id, const CefString& label) override;
  bool Remove(int command_id) override;
  bool RemoveAt(int index) override;
  int GetIndexOf(int command_id) override;
  int GetCommandIdAt(int index) override;
  CefString GetLabel(int command_id) override;
  CefString GetLabelAt(int index) override;
  bool SetLabel(int command_id, const CefString& label) override;
  MenuItemType GetType(int command_id) override;
  MenuItemType GetTypeAt(int index) override;
  bool IsVisible(int command_id) override;
  bool SetVisible(int command_id, bool visible) override;
  bool IsEnabled(int command_id) override;
  bool IsEnabledAt(int index) override;
  bool SetEnabled(int command_id, bool enabled) override;
  bool SetEnabledAt(int index, bool enabled) override;
  bool IsChecked(int command_id) override;
  bool SetChecked(int command_id, bool checked) override;

  // A read-only view of the items for code that walks the model directly.
  const std::vector<Item>& items() const { return items_; }
  Json::Value ToJson() const;
  // A Win32 popup menu with exactly these items, in order.
  HMENU BuildMenu() const;

 private:
  // Returns the first non-separator item with the id, or nullptr if there is none.
  Item* Find(int command_id);
  bool is_submenu_;
  std::vector<Item> items_;
  IMPLEMENT_REFCOUNTING(MenuModelImpl);
};

class ContextMenuParamsImpl : public CefContextMenuParams {
 public:
  // From the automation form: {"x","y","type_flags","link_url","source_url",
  // "media_type","edit_flags","selection_text","is_editable","title_text"}.
  ContextMenuParamsImpl(const Json::Value& params, const CefString& page_url, const CefString& frame_url);

  int GetXCoord() override { return x_; }
  int GetYCoord() override { return y_; }
  // The flags are kept as the int read from JSON and cast back on each call, so unknown bits pass
  // through unchanged.
  TypeFlags GetTypeFlags() override { return static_cast<TypeFlags>(type_flags_); }
  CefString GetLinkUrl() override { return link_url_; }
  // No filtering happens here, so the unfiltered link is the same string as GetLinkUrl.
  CefString GetUnfilteredLinkUrl() override { return link_url_; }
  CefString GetSourceUrl() override { return source_url_; }
  // True only when the media type read from JSON equals CM_MEDIATYPE_IMAGE.
  bool HasImageContents() override { return media_type_ == CM_MEDIATYPE_IMAGE; }
  CefString GetTitleText() override { return title_text_; }
  CefString GetPageUrl() override { return page_url_; }
  CefString GetFrameUrl() override { return frame_url_; }
  CefString GetFrameCharset() override { return "UTF-8"; }
  MediaType GetMediaType() override { return static_cast<MediaType>(media_type_); }
  MediaStateFlags GetMediaStateFlags() override { return CM_MEDIAFLAG_NONE; }
  CefString GetSelectionText() override { return selection_text_; }
  CefString GetMisspelledWord() override { return CefString(); }
  bool GetDictionarySuggestions(std::vector<CefString>& suggestions) override { return false; }
  // Derived from the type flags; the class keeps no editable field of its own.
  bool IsEditable() override { return (type_flags_ & CM_TYPEFLAG_EDITABLE) != 0; }
  bool IsSpellCheckEnabled() override { return false; }
  EditStateFlags GetEditStateFlags() override { return static_cast<EditStateFlags>(edit_flags_); }
  bool IsCustomMenu() override { return false; }
  bool IsPepperMenu() override { return false; }

 private:
  // Filled only by the constructor and never changed afterwards, since the class has no setters.
  int x_, y_, type_flags_, media_type_, edit_flags_;
  CefString link_url_, source_url_, selection_text_, title_text_, page_url_, frame_url_;
  IMPLEMENT_REFCOUNTING(ContextMenuParamsImpl);
};

// The engine's own menu for the given parameters, before the client changes it.
void FillDefaultMenu(CefRefPtr<CefContextMenuParams> params, CefRefPtr<MenuModelImpl> model,
                     bool can_go_back, bool can_go_forward);

}  // namespace cefstandin
