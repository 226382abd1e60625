/*
 * Holds the out-of-line parts of the label code: the translation of an align value into text
 * drawing flags, the choice of the measuring DC, and the single explicit instantiation of both
 * label bases.
 */
#include "ui/control/label.h"

#include "ui/core/window.h"

namespace ui {

UINT ApplyAlignToTextStyle(const std::wstring& align, UINT style) {
  auto has = [&align](const wchar_t* word) { return align.find(word) != std::wstring::npos; };
  // The checks are substring searches, so "vcenter" also matches "center", and a later keyword can
  // undo an earlier one. For example, "left vcenter" first clears Center, then vcenter sets it
  // again.
  if (has(L"left"))
    style &= ~(kTextStyleCenter | kTextStyleRight | kTextStyleVCenter | kTextStyleSingleLine);
  if (has(L"center")) {
    style &= ~kTextStyleRight;
    style |= kTextStyleCenter;
  }
  if (has(L"right")) {
    style &= ~(kTextStyleCenter | kTextStyleVCenter | kTextStyleSingleLine);
    style |= kTextStyleRight;
  }
  if (has(L"top")) {
    style &= ~(kTextStyleBottom | kTextStyleVCenter);
    style |= kTextStyleSingleLine;
  }
  if (has(L"vcenter")) {
    style &= ~kTextStyleBottom;
    style |= kTextStyleCenter | kTextStyleVCenter | kTextStyleSingleLine;
  }
  if (has(L"bottom")) {
    style &= ~kTextStyleVCenter;
    style |= kTextStyleBottom | kTextStyleSingleLine;
  }
  return style;
}

MeasureDC::MeasureDC(Window* window) {
  if (window != nullptr)
    window_dc_ = window->GetPaintDC();
  // With no window DC available, measuring falls back to the screen's DC.
  if (window_dc_ == nullptr)
    screen_.Reset(nullptr);
}

// These are the only instantiations; the header declares them extern so other files do not compile
// them again.
template class LabelTemplate<Control>;
template class LabelTemplate<Box>;

}  // namespace ui
