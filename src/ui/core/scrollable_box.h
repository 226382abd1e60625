#ifndef UI_CORE_SCROLLABLE_BOX_H_
#define UI_CORE_SCROLLABLE_BOX_H_

#include <windows.h>

#include <memory>

#include "ui/animation/animation_player.h"
#include "ui/core/box.h"

namespace ui {

class ScrollBar;

// A box whose content may be larger than the box. Children are laid out in unscrolled
// coordinates; the scroll position (kept in two owned scroll bars) moves them at paint and
// hit-test time. Line scrolls animate, pages and ends jump; the wheel and the navigation keys
// scroll; the bars show while the mouse is over the box.
class ScrollableBox : public Box {
 public:
  static constexpr int kDefaultScrollUnit = 30;
  // Line step when the unit is set to 0.
  static constexpr int kZeroUnitStep = 20;
  static constexpr int kHorizontalLineStep = 8;
  // Images of children this far above and below the view are kept loaded.
  static constexpr int kImageLoadMargin = 730;

  explicit ScrollableBox(std::unique_ptr<Layout> layout);
  ~ScrollableBox() override;

  // Control and Box.
  using Box::SetWindow;
  void SetWindow(Window* window, Box* parent, bool init) override;
  void SetPos(const RECT& rect) override;
  void SetMouseEnabled(bool enabled) override;
  Control* FindControl(const FindControlProc& proc, void* data, UINT flags,
                       POINT scroll_offset = POINT{0, 0}) override;
  void HandleEvent(EventArgs* event) override;
  bool MouseEnter(EventArgs* event) override;
  bool MouseLeave(EventArgs* event) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void Paint(HDC dc, const RECT& paint) override;

  // (horizontal, vertical) position of the active bars; 0 on an axis without one.
  virtual SIZE GetScrollPos() const;
  // (horizontal, vertical) range of the existing bars; 0 without one.
  virtual SIZE GetScrollRange() const;
  virtual void SetScrollPos(SIZE pos);
  virtual void SetVerticalScrollPos(int y);
  // |delta| -1 steps one unit; the wheel passes its absolute delta.
  virtual void ScrollLineUp(int delta = -1);
  virtual void ScrollLineDown(int delta = -1);
  virtual void ScrollPageUp();
  virtual void ScrollPageDown();
  virtual void ScrollToTop();
  virtual void ScrollToBottom(bool relayout = true, bool animate = true);
  virtual void ScrollLineLeft();
  virtual void ScrollLineRight();
  virtual void ScrollPageLeft();
  virtual void ScrollPageRight();
  virtual void ScrollToLeftEdge();
  virtual void ScrollToRightEdge();
  // Creates or deletes the two bars.
  virtual void EnableScrollBars(bool vertical, bool horizontal);
  virtual ScrollBar* GetVerticalScrollBar() const { return vertical_bar_.get(); }
  virtual ScrollBar* GetHorizontalScrollBar() const { return horizontal_bar_.get(); }
  virtual void UpdateVerticalScrollBar(const RECT& rect, int required_height);
  virtual void UpdateHorizontalScrollBar(const RECT& rect, int required_width);

  void LayoutAndUpdateScrollBars(const RECT& rect);
  // Loads the images of the children in (or near) the view and releases the others.
  void LoadImagesInView();
  // Draws the content sliding from |offset| to its place.
  void PlayRenderOffsetAnimation(int offset);
  // Stops and resets the line-scroll animation.
  void StopScrollAnimation();

  bool IsVerticalBarActive() const;
  bool IsHorizontalBarActive() const;
  int GetVerticalScrollUnit() const { return vertical_scroll_unit_; }
  void SetVerticalScrollUnit(int unit) { vertical_scroll_unit_ = unit; }
  bool IsScrollBarFloat() const { return bars_float_; }
  void SetScrollBarFloat(bool on) { bars_float_ = on; }
  RECT GetScrollBarPadding() const { return scroll_bar_padding_; }
  void SetScrollBarPadding(const RECT& padding) { scroll_bar_padding_ = padding; }
  bool IsHoldEnd() const { return hold_end_; }
  void SetHoldEnd(bool on) { hold_end_ = on; }
  bool IsDefaultDisplayScrollBar() const { return default_display_scroll_bar_; }
  // The line-scroll animation (its end value is the target of quick repeats).
  AnimationPlayer& GetScrollAnimation() { return *scroll_animation_; }
  AnimationPlayer& GetRenderOffsetAnimation() { return *render_offset_animation_; }

  // Process-wide: the first scrollable box painted loads the images in its view once.
  static void ResetFirstPaintForTesting();

 protected:
  // Height of the view less the horizontal bar when that bar is active.
  int GetPageHeight() const;
  void ShowBarsAnimated(bool show);
  // Gives |bar| the range |overflow| and its place, laying the box out again when the bar
  // appears, disappears or its position had to come down.
  void UpdateScrollBar(ScrollBar* bar, const RECT& bar_rect, int overflow);
  void StepLine(bool up, int delta);

  std::unique_ptr<ScrollBar> vertical_bar_;
  std::unique_ptr<ScrollBar> horizontal_bar_;
  bool updating_ = false;
  int vertical_scroll_unit_ = kDefaultScrollUnit;
  bool bars_float_ = true;
  RECT scroll_bar_padding_ = {0, 0, 0, 0};
  bool default_display_scroll_bar_ = false;
  bool hold_end_ = false;
  std::unique_ptr<AnimationPlayer> scroll_animation_;
  std::unique_ptr<AnimationPlayer> render_offset_animation_;
};

}  // namespace ui

#endif  // UI_CORE_SCROLLABLE_BOX_H_
