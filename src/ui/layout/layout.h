#ifndef UI_LAYOUT_LAYOUT_H_
#define UI_LAYOUT_LAYOUT_H_

#include <windows.h>

#include <string>
#include <vector>

namespace ui {

class Box;
class Control;

// Places the children of a box. The plain layout stacks every child against the whole rect,
// each aligned by its own alignment.
class Layout {
 public:
  Layout() = default;
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;
  virtual ~Layout() = default;

  // True when the attribute belongs to the layout.
  virtual bool SetAttribute(const std::wstring& name, const std::wstring& value);
  // Places the items inside |rect| and returns the size they need.
  virtual SIZE ArrangeChildren(const std::vector<Control*>& items, RECT rect);
  virtual SIZE EstimateSizeByChildren(const std::vector<Control*>& items, SIZE available);
  virtual RECT GetPadding() const { return padding_; }
  virtual void SetPadding(const RECT& padding);
  virtual int GetChildMargin() const { return child_margin_; }
  virtual void SetChildMargin(int margin);

  // Places one child against the whole rect, ignoring its siblings; returns its size.
  static SIZE SetFloatPos(Control* control, RECT rect);

  void SetOwner(Box* owner) { owner_ = owner; }
  Box* GetOwner() const { return owner_; }

 protected:
  RECT padding_ = {0, 0, 0, 0};
  int child_margin_ = 0;
  Box* owner_ = nullptr;
};

}  // namespace ui

#endif  // UI_LAYOUT_LAYOUT_H_
