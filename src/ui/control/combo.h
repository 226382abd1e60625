#ifndef UI_CONTROL_COMBO_H_
#define UI_CONTROL_COMBO_H_

#include <windows.h>

#include <string>

#include "ui/core/box.h"
#include "ui/core/window.h"

namespace ui {

class CComboWnd;
class ListBox;

// A drop-down list: shows the text of its current item and, when activated, opens a popup right
// below (or, near the bottom of the screen, above) itself with its item list. The items live in
// an inner list box the combo owns (and with it, the items); the popup borrows the list while it
// is open. Choosing an item sends "select" (30) to the combo with the index in wParam and -1 in
// lParam, and closes the popup.
class Combo : public Box {
 public:
  static constexpr int kDefaultDropHeight = 150;

  Combo();
  ~Combo() override;

  // Box.
  void Activate() override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void PaintText(HDC dc) override;
  int GetCount() const override;
  bool Add(Control* control) override;
  bool Remove(Control* control) override;
  bool RemoveAt(int index) override;
  void RemoveAll() override;

  std::wstring GetText() const;
  void SetDropBoxAttributeList(const std::wstring& list);
  bool SelectItem(int index);
  int GetCurSel() const { return current_; }
  SIZE GetDropBoxSize() const { return drop_size_; }
  void SetDropBoxSize(SIZE size) { drop_size_ = size; }
  ListBox* GetListBox() const { return list_; }
  CComboWnd* GetDropWindow() const { return drop_window_; }

 private:
  friend class CComboWnd;
  bool OnListSelect(EventArgs* event);

  CComboWnd* drop_window_ = nullptr;
  ListBox* list_ = nullptr;
  int current_ = -1;
  SIZE drop_size_ = {0, kDefaultDropHeight};
  std::wstring drop_attributes_;
};

// The combo's popup: a layered tool window that shows the combo's list while it is open and
// closes when it loses the focus to another window. It deletes itself after its final message.
class CComboWnd : public Window {
 public:
  CComboWnd() = default;

  // Places, creates and shows the popup below (or above) |owner|.
  void Init(Combo* owner);
  // The popup's rectangle for |owner| in screen coordinates.
  static RECT ComputeDropRect(Combo* owner);

  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  std::wstring GetWindowClassName() const override { return L"ComboWnd"; }
  void OnFinalMessage(HWND hwnd) override;

  // Takes the list back from the popup; nothing of it points at this window afterwards.
  void ReleaseList();
  // The combo is going away: the popup forgets it.
  void DetachOwner() { owner_ = nullptr; }

 private:
  Combo* owner_ = nullptr;
  Box* root_box_ = nullptr;
  int previous_selection_ = -1;
  bool closing_ = false;
};

}  // namespace ui

#endif  // UI_CONTROL_COMBO_H_
