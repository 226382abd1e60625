#ifndef UI_CONTROL_OLDER_OLDER_COMBO_H_
#define UI_CONTROL_OLDER_OLDER_COMBO_H_

#include <windows.h>

#include <string>

#include "ui/control/list_owner.h"
#include "ui/control/older/list_info.h"
#include "ui/core/box.h"
#include "ui/core/window.h"

namespace ui {

class CComboWnd;

// The setup programs' combo box (older list design): the items are the combo's own children,
// laid out only in its drop-down; the selected item is drawn inside the combo from the combo's
// ListInfo. SelectItem by code while the drop-down is closed sends no "select".
class Combo : public Box, public IListOwner, public IListInfoSource {
 public:
  Combo();
  ~Combo() override;

  // Control.
  void Activate() override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void HandleEvent(EventArgs* event) override;
  void SetPos(const RECT& rect) override;
  void Paint(HDC dc, const RECT& paint) override;
  void PaintText(HDC dc) override;

  // Items (IContainer).
  bool Add(Control* control) override;
  bool AddAt(Control* control, int index) override;
  bool Remove(Control* control) override;
  bool RemoveAt(int index) override;
  void RemoveAll() override;
  bool SetItemIndex(Control* control, int index) override;
  // The nearest visible and enabled list item (the items here are labels, not boxes).
  int FindSelectableItem(int index, bool forward) const override;

  // IListOwner.
  int GetCurSel() const override { return current_; }
  bool SelectItem(int index, bool take_focus = false, bool trigger = true) override;
  bool DispatchEvent(EventArgs* event) override;
  void EnsureVisible(const RECT&) override {}
  void StopScrollAnimation() override {}

  ListInfo* GetListInfo() override { return &list_info_; }
  SIZE GetDropBoxSize() const { return drop_size_; }
  const std::wstring& GetDropBoxAttributeList() const { return drop_attributes_; }
  CComboWnd* GetDropWindow() const { return drop_window_; }
  RECT GetTextPadding() const { return text_padding_; }

 private:
  friend class CComboWnd;
  void Reindex(int from, int to);
  bool AfterRemove(int index);

  CComboWnd* drop_window_ = nullptr;
  int current_ = -1;
  RECT text_padding_ = {0, 0, 0, 0};
  std::wstring drop_attributes_;
  SIZE drop_size_ = {0, 150};
  ListInfo list_info_;
};

// The drop-down: a popup below the combo that paints the combo's items one per row and selects
// the clicked one; closed by WM_CLOSE (also when it loses the activation). Deletes itself.
class CComboWnd : public Window {
 public:
  static constexpr int kRowHeight = 24;

  explicit CComboWnd(Combo* owner);
  void Open();

  std::wstring GetWindowClassName() const override { return L"ComboWnd"; }
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnFinalMessage(HWND hwnd) override;

 private:
  friend class Combo;
  void PaintRows(HDC dc);
  int RowAt(int y) const;

  Combo* owner_;
};

}  // namespace ui

#endif  // UI_CONTROL_OLDER_OLDER_COMBO_H_
