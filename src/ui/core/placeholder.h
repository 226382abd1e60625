#ifndef UI_CORE_PLACEHOLDER_H_
#define UI_CORE_PLACEHOLDER_H_

#include <windows.h>

#include <string>

#include "base/callback/weak_callback.h"

namespace ui {

class Box;
class Window;

// Size values of an element: a pixel count, or one of these.
constexpr int kSizeStretch = -1;  // take what the layout gives
constexpr int kSizeAuto = -2;     // as large as the content
constexpr int kDefaultMaxSize = 9999999;

// Where an element sits in the room its layout gives it along one axis; the values are the
// skin's ("left"/"top" 0, "center" 1, "right"/"bottom" 2).
enum Alignment : int {
  kAlignStart = 0,
  kAlignCenter = 1,
  kAlignEnd = 2,
};

// The base of every element of a window's control tree: its window, parent, name, size rules
// and position. Neither the window nor the parent is owned.
class PlaceHolder : public virtual velt::SupportWeakCallback {
 public:
  PlaceHolder() = default;
  PlaceHolder(const PlaceHolder&) = delete;
  PlaceHolder& operator=(const PlaceHolder&) = delete;
  ~PlaceHolder() override = default;

  virtual Window* GetWindow() const { return window_; }
  // Stores the window only.
  virtual void SetWindow(Window* window) { window_ = window; }
  // Stores both; with |init| and a parent it runs Init.
  virtual void SetWindow(Window* window, Box* parent, bool init);
  virtual void Init() { DoInit(); }
  // First-attach work of subclasses.
  virtual void DoInit() {}
  // The placeholder gives its fixed size unchanged.
  virtual SIZE EstimateSize(SIZE available);
  // Own flag and the flag inherited from the parent.
  virtual bool IsVisible() const { return visible_ && parent_visible_; }
  virtual RECT GetPos(bool contain_shadow = true) const;
  virtual void SetPos(const RECT& rect) { rect_ = rect; }
  // Re-arranges from the ancestor when auto-sized, else schedules this element.
  virtual void Arrange();
  virtual void ArrangeFromAncestor();
  virtual void ScheduleArrange();

  Box* GetParent() const { return parent_; }
  const std::wstring& GetName() const { return name_; }
  void SetName(const std::wstring& name) { name_ = name; }

  int GetFixedWidth() const { return fixed_width_; }
  int GetFixedHeight() const { return fixed_height_; }
  // Accepts >= 0, kSizeStretch or kSizeAuto; anything else (and an unchanged value) is ignored.
  void SetFixedWidth(int cx, bool arrange = true);
  void SetFixedHeight(int cy);
  int GetMinWidth() const { return min_width_; }
  int GetMinHeight() const { return min_height_; }
  // Negative or unchanged values are ignored.
  void SetMinWidth(int cx);
  void SetMinHeight(int cy);
  int GetMaxWidth() const { return max_width_; }
  int GetMaxHeight() const { return max_height_; }
  void SetMaxWidth(int cx);
  void SetMaxHeight(int cy);

  int GetWidth() const { return rect_.right - rect_.left; }
  int GetHeight() const { return rect_.bottom - rect_.top; }

  int GetHorAlignType() const { return horizontal_alignment_; }
  void SetHorAlignType(int alignment) { horizontal_alignment_ = alignment; }
  int GetVerAlignType() const { return vertical_alignment_; }
  void SetVerAlignType(int alignment) { vertical_alignment_ = alignment; }

  bool IsFloat() const { return float_; }
  void SetFloat(bool is_float);

  bool IsReEstimateSize() const { return reestimate_; }
  void SetReEstimateSize(bool reestimate) { reestimate_ = reestimate; }
  bool IsNeedsArrange() const { return needs_arrange_; }

  // Invalidates the rect in the window (shifted by the scroll offset); a layered window also
  // gets a WM_PAINT, which the system never sends to it.
  void Invalidate() const;
  // The scroll position of the nearest list box above that scrolls, else (0, 0).
  POINT GetScrollOffset() const;

 protected:
  Window* window_ = nullptr;
  std::wstring name_;
  int fixed_width_ = kSizeStretch;
  int fixed_height_ = kSizeStretch;
  int min_width_ = -1;
  int min_height_ = -1;
  int max_width_ = kDefaultMaxSize;
  int max_height_ = kDefaultMaxSize;
  Box* parent_ = nullptr;
  RECT rect_ = {0, 0, 0, 0};
  int horizontal_alignment_ = kAlignStart;
  int vertical_alignment_ = kAlignStart;
  bool float_ = false;
  bool reestimate_ = true;
  bool visible_ = true;
  bool parent_visible_ = true;
  bool needs_arrange_ = true;
};

}  // namespace ui

#endif  // UI_CORE_PLACEHOLDER_H_
