#ifndef UI_CONTROL_PROGRESS_H_
#define UI_CONTROL_PROGRESS_H_

#include <windows.h>

#include <string>

#include "ui/control/label.h"
#include "ui/core/image.h"

namespace ui {

// Shows a value between a minimum and a maximum as the filled part of the control, painted with
// a colour, an image, or both. It is a label, so it can also show a text.
class Progress : public LabelTemplate<Control> {
 public:
  static constexpr int kDefaultHeight = 12;

  Progress();

  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void PaintStateImage(HDC dc) override;
  // The filled part, relative to the control's top-left corner.
  virtual RECT GetProgressRect();

  bool IsHorizontal() const { return horizontal_; }
  void SetHorizontal(bool horizontal);
  bool IsStretchForeImage() const { return stretch_fore_; }
  void SetStretchForeImage(bool stretch);
  int GetMaxValue() const { return max_; }
  void SetMaxValue(int max);
  int GetMinValue() const { return min_; }
  void SetMinValue(int min);
  double GetValue() const { return value_; }
  // Clamped into the range; repaints.
  void SetValue(double value);
  const std::wstring& GetProgressColor() const { return progress_color_; }
  void SetProgressColor(const std::wstring& color);
  void SetProgressImage(const std::wstring& image);

 protected:
  // The maximum used for arithmetic: a range that is empty or inverted counts as one unit, so
  // nothing divides by zero.
  int EffectiveMax() const { return max_ <= min_ ? min_ + 1 : max_; }
  // Brings max above min and the value into the range (done before painting).
  void Normalize();

  bool horizontal_ = true;
  bool stretch_fore_ = true;
  int max_ = 100;
  int min_ = 0;
  double value_ = 0.0;
  std::wstring progress_color_;
  Image progress_image_;
  std::wstring image_modifier_;
};

}  // namespace ui

#endif  // UI_CONTROL_PROGRESS_H_
