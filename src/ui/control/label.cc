#include "ui/control/label.h"

#include "ui/core/window.h"

namespace ui {

UINT ApplyAlignToTextStyle(const std::wstring& align, UINT style) {
  auto has = [&align](const wchar_t* word) { return align.find(word) != std::wstring::npos; };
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

HDC GetMeasureDC(Window* window) {
  if (window && window->GetPaintDC())
    return window->GetPaintDC();
  return ::GetDC(nullptr);
}

void ReleaseMeasureDC(Window* window, HDC dc) {
  if (window && window->GetPaintDC() == dc)
    return;
  ::ReleaseDC(nullptr, dc);
}

template class LabelTemplate<Control>;
template class LabelTemplate<Box>;

}  // namespace ui
