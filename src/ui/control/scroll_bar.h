#ifndef UI_CONTROL_SCROLL_BAR_H_
#define UI_CONTROL_SCROLL_BAR_H_

#include <windows.h>

#include <string>

#include "base/callback/weak_callback.h"
#include "ui/core/control.h"
#include "ui/core/state_image.h"

namespace ui {

class ScrollableBox;

// The skinned scroll bar: background, two arrow buttons, a thumb and a grip on the thumb, all
// from state images. A scrollable box owns one per axis and drives it through its range and
// position; the bar turns presses, drags and held buttons into scroll calls on that box. A bar
// without an owner scrolls its own position only.
class ScrollBar : public Control {
 public:
  static constexpr int kDefaultSize = 16;
  // Period of the timer that repeats a held press and moves a dragged thumb.
  static constexpr UINT kRepeatMs = 50;
  // Ticks a held button or track press waits before it repeats (about 300 ms).
  static constexpr int kRepeatDelayTicks = 5;

  ScrollBar();
  ~ScrollBar() override;

  // Control.
  void SetPos(const RECT& rect) override;
  void SetEnabled(bool enabled) override;
  void SetFocus() override;
  void HandleEvent(EventArgs* event) override;
  bool MouseEnter(EventArgs* event) override;
  bool MouseLeave(EventArgs* event) override;
  bool ButtonUp(EventArgs* event) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void Paint(HDC dc, const RECT& paint) override;

  bool IsHorizontal() const { return horizontal_; }
  void SetHorizontal(bool horizontal);
  int GetScrollRange() const { return range_; }
  // Negative becomes 0; 0 hides the bar; the position is lowered into the new range.
  void SetScrollRange(int range);
  int GetScrollPos() const { return position_; }
  // Clamped to [0, range].
  void SetScrollPos(int position);
  int GetLineSize() const { return line_size_; }
  int GetThumbMinLength() const { return thumb_min_length_; }
  bool IsAutoHideScroll() const { return auto_hide_; }
  void SetAutoHideScroll(bool hide) { auto_hide_ = hide; }
  bool IsShowButton1() const { return show_button1_; }
  bool IsShowButton2() const { return show_button2_; }
  ScrollableBox* GetOwner() const { return owner_; }
  void SetOwner(ScrollableBox* owner) { owner_ = owner; }

  const RECT& GetButton1Rect() const { return button1_rect_; }
  const RECT& GetButton2Rect() const { return button2_rect_; }
  const RECT& GetThumbRect() const { return thumb_rect_; }
  int GetThumbState() const { return thumb_state_; }
  int GetButton1State() const { return button1_state_; }
  int GetButton2State() const { return button2_state_; }

  // One tick of the press timer (public so that tests can step it).
  void OnRepeatTimer();

 protected:
  void OnVisibleChanged(bool was_visible) override;

 private:
  // The button size: the fixed width of a vertical bar, the fixed height of a horizontal one.
  int ButtonSize() const;
  // The mouse point along the bar's axis.
  int AlongAxis(POINT point) const { return horizontal_ ? point.x : point.y; }
  void OnButtonDown(EventArgs* event);
  void OnButtonUpEvent(EventArgs* event);
  void OnMouseMoveWhileDown(EventArgs* event);
  void OnSetCursor(EventArgs* event);
  // Scroll steps on the owner, or on the bar's own position without one.
  void LineBack();
  void LineForward();
  void PageBack();
  void PageForward();
  void ScrollOwnerTo(int position);
  void PassToOwner(EventArgs* event);
  void PaintButton1(HDC dc);
  void PaintButton2(HDC dc);
  void PaintRail(HDC dc);
  // Draws |images| at |rect| with the state fallbacks; |thumb_pushed_is_hot| adds the rule that
  // a pushed thumb lights the buttons.
  void PaintPart(HDC dc, StateImage& images, const RECT& rect, int state,
                 bool thumb_pushed_is_hot);
  bool DrawPartImage(HDC dc, StateImage& images, int state);
  RECT RelativeToBar(const RECT& rect) const;

  bool horizontal_ = false;
  bool show_button1_ = true;
  bool show_button2_ = true;
  bool auto_hide_ = true;
  int range_ = 100;
  int position_ = 0;
  int line_size_ = 8;
  int thumb_min_length_ = 30;
  int drag_start_position_ = 0;
  int drag_offset_ = 0;
  int repeat_count_ = 0;
  ScrollableBox* owner_ = nullptr;
  POINT press_point_ = {0, 0};
  RECT button1_rect_ = {0, 0, 0, 0};
  RECT button2_rect_ = {0, 0, 0, 0};
  RECT thumb_rect_ = {0, 0, 0, 0};
  int button1_state_ = kControlStateNormal;
  int button2_state_ = kControlStateNormal;
  int thumb_state_ = kControlStateNormal;
  std::wstring image_modifier_;
  StateImage bk_images_;
  StateImage button1_images_;
  StateImage button2_images_;
  StateImage thumb_images_;
  StateImage rail_images_;
  velt::WeakCallbackFlag repeat_flag_;
};

}  // namespace ui

#endif  // UI_CONTROL_SCROLL_BAR_H_
