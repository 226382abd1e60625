/*
 * Adds text to a control or a box through one template: the text or its language id, font, drawing
 * flags, padding and one text colour per state. Every setter either re-lays out from an ancestor,
 * when the label sizes itself, or only repaints. EstimateTextSize measures the text on the
 * window's DC, or on the screen's, and re-measures multi-line stretched text against the width it
 * is offered. PaintText chooses the state colour through fallbacks and can cross-fade the normal
 * and hot colours.
 */
#ifndef UI_CONTROL_LABEL_H_
#define UI_CONTROL_LABEL_H_

#include <windows.h>

#include <algorithm>
#include <string>
#include <type_traits>

#include "base/util/string_util.h"
#include "base/win/scoped_hdc.h"
#include "ui/core/box.h"
#include "ui/core/control.h"
#include "ui/core/global_resources.h"
#include "ui/core/multi_language.h"
#include "ui/core/painter.h"
#include "ui/utils/markup_values.h"
#include "ui/utils/ui_string_util.h"

namespace ui {

// Text drawing flags of a label (the values of the Win32 DT_ flags).
constexpr UINT kTextStyleCenter = DT_CENTER;              // 0x1
constexpr UINT kTextStyleRight = DT_RIGHT;                // 0x2
constexpr UINT kTextStyleVCenter = DT_VCENTER;            // 0x4
constexpr UINT kTextStyleBottom = DT_BOTTOM;              // 0x8
constexpr UINT kTextStyleSingleLine = DT_SINGLELINE;      // 0x20
constexpr UINT kTextStyleNoClip = DT_NOCLIP;              // 0x100
constexpr UINT kTextStyleEndEllipsis = DT_END_ELLIPSIS;   // 0x8000
constexpr UINT kLabelTextStyle = 0x8120;
constexpr UINT kButtonTextStyle = 0x8125;

// The text style after an "align" value: every keyword found in it changes the style, in the
// order left, center, right, top, vcenter, bottom ("vcenter" also counts as "center").
UINT ApplyAlignToTextStyle(const std::wstring& align, UINT style);

// Adds a text to its base (a leaf control or a box).
template <typename Base>
class LabelTemplate : public Base {
 public:
  LabelTemplate();

  virtual std::wstring GetText() const;
  virtual std::string GetUTF8Text() const;
  virtual void SetText(const std::wstring& text);
  virtual void SetUTF8Text(const std::string& text);
  virtual void SetTextId(const std::wstring& id);
  virtual void SetUTF8TextId(const std::string& id);

  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  SIZE EstimateTextSize(SIZE available, bool& reestimate) override;
  void PaintText(HDC dc) override;

  const std::wstring& GetTextId() const { return text_id_; }
  int GetFont() const { return font_; }
  void SetFont(int index);
  UINT GetTextStyle() const { return text_style_; }
  void SetTextStyle(UINT style);
  bool IsSingleLine() const { return single_line_; }
  void SetSingleLine(bool single_line);
  bool IsLineLimit() const { return line_limit_; }
  void SetLineLimit(bool line_limit);
  RECT GetTextPadding() const { return text_padding_; }
  void SetTextPadding(const RECT& padding);
  std::wstring GetStateTextColor(int state) const { return text_colors_.GetColor(state); }
  void SetStateTextColor(int state, const std::wstring& color);

 protected:
  void SyncSingleLine();
  // The colour name of |state| after the fallbacks; |state| becomes the state it came from.
  std::wstring GetPaintTextColor(int* state) const;
  void ArrangeOrInvalidate();

  int font_ = 1;
  UINT text_style_ = kLabelTextStyle;
  bool single_line_ = true;
  bool line_limit_ = false;
  RECT text_padding_ = {0, 0, 0, 0};
  std::wstring text_;
  std::wstring text_id_;
  StateColorSet text_colors_;
};

template <typename Base>
LabelTemplate<Base>::LabelTemplate() : text_colors_(this) {
  // Only leaf labels size themselves to their text by default; a box base keeps its own sizing.
  if (!std::is_base_of<Box, Base>::value) {
    this->fixed_width_ = kSizeAuto;
    this->fixed_height_ = kSizeAuto;
  }
  text_colors_.SetColor(kControlStateNormal, GlobalResources::GetDefaultTextColor());
  text_colors_.SetColor(kControlStateDisabled, GlobalResources::GetDefaultDisabledTextColor());
}

template <typename Base>
std::wstring LabelTemplate<Base>::GetText() const {
  // Literal text takes priority; the id is looked up only when no text is set.
  if (!text_.empty())
    return text_;
  return MutiLanSupport::GetInstance()->GetString(text_id_);
}

template <typename Base>
std::string LabelTemplate<Base>::GetUTF8Text() const {
  return velt::UTF16ToUTF8(GetText());
}

template <typename Base>
void LabelTemplate<Base>::ArrangeOrInvalidate() {
  // A label sized by its text changes size along with it, so the layout must run again from an
  // ancestor; a fixed size only needs a repaint.
  if (this->fixed_width_ == kSizeAuto || this->fixed_height_ == kSizeAuto)
    this->ArrangeFromAncestor();
  else
    this->Invalidate();
}

template <typename Base>
void LabelTemplate<Base>::SetText(const std::wstring& text) {
  // Setting the same text again neither re-lays out nor repaints.
  if (text == text_)
    return;
  text_ = text;
  ArrangeOrInvalidate();
}

template <typename Base>
void LabelTemplate<Base>::SetUTF8Text(const std::string& text) {
  SetText(velt::UTF8ToUTF16(text));
}

template <typename Base>
void LabelTemplate<Base>::SetTextId(const std::wstring& id) {
  if (id == text_id_)
    return;
  text_id_ = id;
  ArrangeOrInvalidate();
}

template <typename Base>
void LabelTemplate<Base>::SetUTF8TextId(const std::string& id) {
  SetTextId(velt::UTF8ToUTF16(id));
}

template <typename Base>
void LabelTemplate<Base>::SetFont(int index) {
  font_ = index;
  this->Invalidate();
}

template <typename Base>
void LabelTemplate<Base>::SetTextStyle(UINT style) {
  text_style_ = style;
  this->Invalidate();
}

template <typename Base>
void LabelTemplate<Base>::SetSingleLine(bool single_line) {
  if (single_line_ == single_line)
    return;
  single_line_ = single_line;
  this->Invalidate();
}

template <typename Base>
void LabelTemplate<Base>::SetLineLimit(bool line_limit) {
  if (line_limit_ == line_limit)
    return;
  line_limit_ = line_limit;
  this->Invalidate();
}

template <typename Base>
void LabelTemplate<Base>::SetTextPadding(const RECT& padding) {
  text_padding_ = padding;
  ArrangeOrInvalidate();
}

template <typename Base>
void LabelTemplate<Base>::SetStateTextColor(int state, const std::wstring& color) {
  // Setting a hot colour also turns on the hot fade, which PaintText then uses to blend between
  // normal and hot.
  if (state == kControlStateHot)
    this->GetAnimationSet().SetFadeHot(true);
  text_colors_.SetColor(state, color);
  this->Invalidate();
}

template <typename Base>
void LabelTemplate<Base>::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"align") {
    text_style_ = ApplyAlignToTextStyle(value, text_style_);
  } else if (name == L"endellipsis") {
    // Any value other than "true" clears the ellipsis flag. This branch and "align" change the
    // style without a repaint.
    if (value == L"true")
      text_style_ |= kTextStyleEndEllipsis;
    else
      text_style_ &= ~kTextStyleEndEllipsis;
  } else if (name == L"linelimit") {
    SetLineLimit(value == L"true");
  } else if (name == L"text") {
    SetText(value);
  } else if (name == L"textid") {
    SetTextId(value);
  } else if (name == L"font") {
    // A value that is not a number gives font index 0.
    SetFont(_wtoi(value.c_str()));
  } else if (name == L"normaltextcolor") {
    SetStateTextColor(kControlStateNormal, value);
  } else if (name == L"hottextcolor") {
    SetStateTextColor(kControlStateHot, value);
  } else if (name == L"pushedtextcolor") {
    SetStateTextColor(kControlStatePushed, value);
  } else if (name == L"disabledtextcolor") {
    SetStateTextColor(kControlStateDisabled, value);
  } else if (name == L"textpadding") {
    SetTextPadding(ReadRect(value));
  } else if (name == L"singleline") {
    SetSingleLine(value == L"true");
  } else {
    Base::SetAttribute(name, value);
  }
}

template <typename Base>
void LabelTemplate<Base>::SyncSingleLine() {
  // The single-line flag is derived from single_line_ each time the label measures or paints, so
  // an "align" value that sets or clears it is overridden here.
  if (single_line_)
    text_style_ |= kTextStyleSingleLine;
  else
    text_style_ &= ~kTextStyleSingleLine;
}

// The DC text is measured on: the window's, or the screen's when the label has no window yet.
class MeasureDC {
 public:
  explicit MeasureDC(Window* window);
  HDC Get() const { return window_dc_ != nullptr ? window_dc_ : screen_.Get(); }

 private:
  HDC window_dc_ = nullptr;  // the window's, not ours
  velt::ScopedGetDC screen_;
};

template <typename Base>
SIZE LabelTemplate<Base>::EstimateTextSize(SIZE available, bool& reestimate) {
  SyncSingleLine();
  const std::wstring text = GetText();
  // Empty text measures as zero in both directions, padding included.
  if (text.empty())
    return SIZE{0, 0};
  const MeasureDC measure_dc(this->window_);
  HDC dc = measure_dc.Get();
  // A fixed width limits the measurement; 0 measures without any limit.
  const int limit = this->fixed_width_ > 0 ? this->fixed_width_ : 0;
  RECT measured = Painter::MeasureText(dc, text, font_, text_style_, limit);
  const int horizontal_padding = text_padding_.left + text_padding_.right;
  const int vertical_padding = text_padding_.top + text_padding_.bottom;
  int width = measured.right - measured.left;
  int height = measured.bottom - measured.top;
  SIZE size = {0, 0};
  // With a fixed width, cx stays 0.
  if (this->fixed_width_ == kSizeAuto)
    size.cx = horizontal_padding + width;
  // With a fixed height, the size returns early with cy 0.
  if (this->fixed_height_ != kSizeAuto)
    return size;
  if (!single_line_ && this->fixed_width_ == kSizeAuto && this->max_width_ == kSizeStretch) {
    // The height depends on the width the parent offers: estimate again every time.
    reestimate = true;
    // At least one pixel: a limit of 0 would mean no limit at all.
    const int offered = std::max<int>(available.cx - horizontal_padding, 1);
    // Text is re-measured only when it is wider than the room offered. For example, text measuring
    // 300 wide, with 200 available and padding 5 + 5, is re-measured at a limit of 190, and the
    // result is 10 plus the wrapped size.
    if (width > offered) {
      measured = Painter::MeasureText(dc, text, font_, text_style_, offered);
      width = measured.right - measured.left;
      height = measured.bottom - measured.top;
    }
  }
  return SIZE{horizontal_padding + width, vertical_padding + height};
}

template <typename Base>
std::wstring LabelTemplate<Base>::GetPaintTextColor(int* state) const {
  // The fallbacks run in order: pushed falls back to hot, hot to normal, and disabled to normal.
  // For example, a pushed label with neither a pushed nor a hot colour ends with state normal and
  // the normal colour.
  if (*state == kControlStatePushed && text_colors_.GetColor(kControlStatePushed).empty())
    *state = kControlStateHot;
  if (*state == kControlStateHot && text_colors_.GetColor(kControlStateHot).empty())
    *state = kControlStateNormal;
  if (*state == kControlStateDisabled && text_colors_.GetColor(kControlStateDisabled).empty())
    *state = kControlStateNormal;
  return text_colors_.GetColor(*state);
}

template <typename Base>
void LabelTemplate<Base>::PaintText(HDC dc) {
  const std::wstring text = GetText();
  if (text.empty())
    return;
  RECT rect = this->rect_;
  rect.left += text_padding_.left;
  rect.top += text_padding_.top;
  rect.right -= text_padding_.right;
  rect.bottom -= text_padding_.bottom;
  int state = this->state_;
  const std::wstring color = GetPaintTextColor(&state);
  SyncSingleLine();
  // During a hot fade, the normal colour is drawn fully opaque and the hot colour over it at
  // hot_alpha_, so the text blends from one to the other.
  if (this->HasHotAnimation() &&
      (state == kControlStateNormal || state == kControlStateHot) &&
      !text_colors_.GetColor(kControlStateHot).empty()) {
    const std::wstring normal = text_colors_.GetColor(kControlStateNormal);
    if (!normal.empty()) {
      Painter::DrawText(dc, rect, text, GlobalResources::GetTextColor(normal), font_,
                        text_style_, 255, line_limit_);
    }
    // At an alpha of 0, only the normal layer is drawn.
    if (this->hot_alpha_ >= 1) {
      Painter::DrawText(dc, rect, text,
                        GlobalResources::GetTextColor(text_colors_.GetColor(kControlStateHot)),
                        font_, text_style_, static_cast<BYTE>(this->hot_alpha_), line_limit_);
    }
    return;
  }
  Painter::DrawText(dc, rect, text, GlobalResources::GetTextColor(color), font_, text_style_,
                    255, line_limit_);
}

extern template class LabelTemplate<Control>;
extern template class LabelTemplate<Box>;

using Label = LabelTemplate<Control>;
using LabelBox = LabelTemplate<Box>;

}  // namespace ui

#endif  // UI_CONTROL_LABEL_H_
