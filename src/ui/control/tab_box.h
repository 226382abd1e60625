#ifndef UI_CONTROL_TAB_BOX_H_
#define UI_CONTROL_TAB_BOX_H_

#include <string>

#include "ui/core/box.h"

namespace ui {

// A box that shows one of its children (its pages) at a time. Pages lie on top of each other;
// the selected page is visible, opaque and takes the mouse, the others are hidden (or, with the
// fade switch, transparent and deaf to the mouse). Selecting another page sends "select" (30)
// with the new index in wParam and the old one (-1 for none) in lParam; with the fade switch the
// pages slide horizontally.
class TabBox : public Box {
 public:
  // Speed-up of the page slides.
  static constexpr double kSlideSpeedUpFactor = 0.015;

  TabBox();

  bool Add(Control* page) override;
  bool AddAt(Control* page, int index) override;
  bool Remove(Control* page) override;
  void RemoveAll() override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;

  int GetCurSel() const { return selected_; }
  bool IsFadeSwitch() const { return fade_switch_; }
  // False for an index outside the pages; true without change for the selected one.
  bool SelectItem(int index);
  // The end of a page's slide out: the page is hidden for good.
  void OnPageSlidOut(int index);

 private:
  void ShowPage(Control* page);
  void HidePage(Control* page);
  // A newly added page: selected when it is the first visible one, else hidden.
  void TakeNewPage(Control* page, int index);
  void SlidePage(Control* page, int from, int to, bool hide_at_end, int index);

  int selected_ = -1;
  bool fade_switch_ = false;
};

}  // namespace ui

#endif  // UI_CONTROL_TAB_BOX_H_
