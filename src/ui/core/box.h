#ifndef UI_CORE_BOX_H_
#define UI_CORE_BOX_H_

#include <memory>
#include <vector>

#include "ui/core/control.h"
#include "ui/layout/layout.h"

namespace ui {

// The item operations of a container; a list owner that keeps its own items overrides them.
class IContainer {
 public:
  virtual ~IContainer() = default;
  virtual Control* GetItemAt(int index) const = 0;
  virtual int GetItemIndex(Control* control) const = 0;
  virtual bool SetItemIndex(Control* control, int index) = 0;
  virtual int GetCount() const = 0;
  virtual bool Add(Control* control) = 0;
  virtual bool AddAt(Control* control, int index) = 0;
  virtual bool Remove(Control* control) = 0;
  virtual bool RemoveAt(int index) = 0;
  virtual void RemoveAll() = 0;
};

// The container element: an ordered list of children placed by a layout, bubbled-event
// listeners, and visibility, enabling, attachment, hit tests, painting and image loading
// forwarded to the children. Children are owned while auto destroy is on (the default).
class Box : public Control, public IContainer {
 public:
  // With a plain layout.
  Box();
  // Takes the layout and becomes its owner.
  explicit Box(std::unique_ptr<Layout> layout);
  ~Box() override;

  // Control.
  Box* AsBox() override { return this; }
  const Box* AsBox() const override { return this; }
  using Control::SetWindow;
  void SetWindow(Window* window, Box* parent, bool init) override;
  SIZE EstimateSize(SIZE available) override;
  void SetPos(const RECT& rect) override;
  void SetVisibleAnimated(bool visible) override;
  void SetVisibleByParent(bool visible) override;
  // The control's own visibility, passed on to the children as their parent's, so a box that
  // started hidden shows its children once shown.
  void SetVisible(bool visible = true) override;
  void SetEnabled(bool enabled) override;
  Control* FindControl(const FindControlProc& proc, void* data, UINT flags,
                       POINT scroll_offset = POINT{0, 0}) override;
  bool DispatchEvent(EventArgs* event) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void Paint(HDC dc, const RECT& paint) override;
  void LoadImagesAsync() override;
  void ReleaseImages() override;

  // The rect less the layout padding.
  virtual RECT GetContentPos() const;

  // IContainer. The box's own operations work on its own children even where a subclass
  // answers GetCount for items it keeps elsewhere.
  Control* GetItemAt(int index) const override;
  int GetItemIndex(Control* control) const override;
  bool SetItemIndex(Control* control, int index) override;
  int GetCount() const override { return static_cast<int>(items_.size()); }
  bool Add(Control* control) override;
  bool AddAt(Control* control, int index) override;
  bool Remove(Control* control) override;
  bool RemoveAt(int index) override;
  void RemoveAll() override;

  virtual bool IsAutoDestroy() const { return auto_destroy_; }
  virtual void SetAutoDestroy(bool auto_destroy) { auto_destroy_ = auto_destroy; }
  virtual bool IsDelayedDestroy() const { return delayed_destroy_; }
  virtual void SetDelayedDestroy(bool delayed) { delayed_destroy_ = delayed; }
  virtual bool IsMouseChildEnabled() const { return mouse_child_; }
  virtual void SetMouseChildEnabled(bool enabled) { mouse_child_ = enabled; }
  virtual Layout* GetLayout() const { return layout_.get(); }
  // Replaces the layout (the previous one is deleted) and becomes its owner.
  virtual void SetLayout(std::unique_ptr<Layout> layout);
  // Index of the nearest visible and enabled list element, -1 when none.
  virtual int FindSelectableItem(int index, bool forward) const;
  int FindSelectable(int index, bool forward) const { return FindSelectableItem(index, forward); }
  // A list box that scrolls vertically gives its scroll position here; others give false.
  virtual bool GetListScrollPos(POINT* /*pos*/) const { return false; }
  // True for the list elements FindSelectableItem looks for.
  virtual bool IsSelectableItem() const { return false; }

  // Listeners of events that bubble up from the descendants (and of the box's own events).
  void AttachBubbledEvent(EventType type, const EventCallback& callback);
  // The same for the skin builder's "BubbledEvent" elements.
  void AttachMarkupBubbledEvent(EventType type, const EventCallback& callback);

  const std::vector<Control*>& GetItems() const { return items_; }

 protected:
  // Deletes a removed child, through the window's delayed clean-up when asked.
  void DestroyChild(Control* control);
  // Tells every child whether its parent (this box) is now visible.
  void PassVisibilityToChildren();

  EventMap markup_bubbled_events_;
  std::unique_ptr<Layout> layout_;
  bool auto_destroy_ = true;
  bool delayed_destroy_ = true;
  bool mouse_child_ = true;
  std::vector<Control*> items_;
  EventMap bubbled_events_;
};

// Boxes with a horizontal, vertical or tile layout.
class HBox : public Box {
 public:
  HBox();
};

class VBox : public Box {
 public:
  VBox();
};

class TileBox : public Box {
 public:
  TileBox();
};

}  // namespace ui

#endif  // UI_CORE_BOX_H_
