#ifndef UI_CONTROL_SLIDER_H_
#define UI_CONTROL_SLIDER_H_

#include <windows.h>

#include <map>
#include <string>

#include "ui/control/progress.h"

namespace ui {

// A progress bar with a draggable thumb: pressing and dragging the thumb, releasing the mouse on
// the track and turning the wheel change the value and report "valuechange" (35).
class Slider : public Progress {
 public:
  Slider();

  void HandleEvent(EventArgs* event) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void PaintStateImage(HDC dc) override;
  RECT GetProgressRect() override;

  // The thumb in window client coordinates.
  RECT GetThumbRect() const;
  SIZE GetThumbSize() const { return thumb_size_; }
  int GetChangeStep() const { return step_; }
  void SetChangeStep(int step) { step_ = step; }
  RECT GetProgressBarPadding() const { return progress_bar_padding_; }
  void SetProgressBarPadding(const RECT& padding);
  void SetThumbImage(int state, const std::wstring& image);
  // The value under |point| (window client coordinates) along the slider.
  double ValueFromPoint(POINT point) const;

 private:
  void SetValueFromPoint(POINT point);

  SIZE thumb_size_ = {10, 10};
  int step_ = 1;
  std::wstring thumb_modifier_;
  std::map<int, Image> thumb_images_;
  RECT progress_bar_padding_ = {0, 0, 0, 0};
};

}  // namespace ui

#endif  // UI_CONTROL_SLIDER_H_
