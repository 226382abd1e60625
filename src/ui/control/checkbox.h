/*
 * Adds a selected state to the button template for both bases. Activation flips it through
 * SetSelected, which can notify the window and then repaints. While selected, the paint overrides
 * take the selected colors, images and text color instead of the button's. SetAttribute maps
 * markup names onto the selected setters and hands the rest to the button.
 */
#ifndef UI_CONTROL_CHECKBOX_H_
#define UI_CONTROL_CHECKBOX_H_

#include "ui/control/button.h"

namespace ui {

// A button with a selected state that toggles on each activation. It sends "select" and
// "unselect" instead of a click.
template <typename Base>
class CheckBoxTemplate : public ButtonTemplate<Base> {
 public:
  CheckBoxTemplate() : selected_state_colors_(this) {}

  void Activate() override;
  Image* GetBkImage() override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void PaintStateColor(HDC dc) override;
  void PaintStateImage(HDC dc) override;
  void PaintText(HDC dc) override;

  // Nothing when unchanged; with |notify| the window sends "select" or "unselect".
  virtual void SetSelected(bool selected, bool notify = false);
  bool IsSelected() const { return selected_; }

  void SetSelectedStateImage(int state, const std::wstring& image);
  void SetSelectedForeStateImage(int state, const std::wstring& image);
  std::wstring GetSelectedStateColor(int state) const {
    return selected_state_colors_.GetColor(state);
  }
  void SetSelectedStateColor(int state, const std::wstring& color);
  const std::wstring& GetSelectedTextColor() const { return selected_text_color_; }
  void SetSelectedTextColor(const std::wstring& color);

 protected:
  bool selected_ = false;
  std::wstring selected_text_color_;
  StateColorSet selected_state_colors_;
};

template <typename Base>
void CheckBoxTemplate<Base>::Activate() {
  if (!this->CanActivate())
    return;
  // Unlike the button's Activate, this sends no click and needs no window; without one the state
  // still flips, silently.
  SetSelected(!selected_, true);
}

template <typename Base>
void CheckBoxTemplate<Base>::SetSelected(bool selected, bool notify) {
  // An unchanged state sends no event and does not repaint, so setting the same value twice has no
  // effect.
  if (selected_ == selected)
    return;
  selected_ = selected;
  if (notify && this->window_) {
    // The flag is taken before the event, because afterwards this object may no longer exist.
    auto alive = this->GetWeakFlag();
    this->SendWindowEvent(selected ? EventType::Select : EventType::Unselect);
    if (alive.expired())
      return;  // a listener destroyed the check box
  }
  // Repaints whether or not an event was sent.
  this->Invalidate();
}

template <typename Base>
Image* CheckBoxTemplate<Base>::GetBkImage() {
  // Order: an explicit background image file, then the normal background state image, then the
  // selected one, so a box with only selected images still reports one.
  if (!this->bk_image_.file.empty())
    return &this->bk_image_;
  if (Image* image = this->state_images_.GetImage(kStateImageBk))
    return image;
  return this->state_images_.GetImage(kStateImageSelectedBk);
}

template <typename Base>
void CheckBoxTemplate<Base>::SetSelectedStateImage(int state, const std::wstring& image) {
  // Images go through ArrangeOrInvalidate, while the color setters below only invalidate.
  this->state_images_.SetImageString(kStateImageSelectedBk, state, image);
  this->ArrangeOrInvalidate();
}

template <typename Base>
void CheckBoxTemplate<Base>::SetSelectedForeStateImage(int state, const std::wstring& image) {
  this->state_images_.SetImageString(kStateImageSelectedFore, state, image);
  this->ArrangeOrInvalidate();
}

template <typename Base>
void CheckBoxTemplate<Base>::SetSelectedStateColor(int state, const std::wstring& color) {
  selected_state_colors_.SetColor(state, color);
  this->Invalidate();
}

template <typename Base>
void CheckBoxTemplate<Base>::SetSelectedTextColor(const std::wstring& color) {
  selected_text_color_ = color;
  this->Invalidate();
}

template <typename Base>
void CheckBoxTemplate<Base>::SetAttribute(const std::wstring& name, const std::wstring& value) {
  // The index is the state number: "selectedhotimage" sets image state 1, and
  // "selecteddisabledcolor" sets color state 3.
  static const wchar_t* const kStates[] = {L"normal", L"hot", L"pushed", L"disabled"};
  if (name == L"selected") {
    // Only the exact text "true" selects. Markup also asks for notification, which sends an event
    // only once a window is set.
    SetSelected(value == L"true", true);
    return;
  }
  if (name == L"selectedtextcolor") {
    SetSelectedTextColor(value);
    return;
  }
  for (int state = 0; state < 4; ++state) {
    const std::wstring word = kStates[state];
    if (name == L"selected" + word + L"image") {
      SetSelectedStateImage(state, value);
      return;
    }
    if (name == L"selectedfore" + word + L"image") {
      SetSelectedForeStateImage(state, value);
      return;
    }
    if (name == L"selected" + word + L"color") {
      SetSelectedStateColor(state, value);
      return;
    }
  }
  // Names that match no pattern fall through to the button's attributes.
  ButtonTemplate<Base>::SetAttribute(name, value);
}

template <typename Base>
void CheckBoxTemplate<Base>::PaintStateColor(HDC dc) {
  if (selected_)
    selected_state_colors_.Paint(dc, this->paint_rect_, this->state_);
  else
    this->state_colors_.Paint(dc, this->paint_rect_, this->state_);
}

template <typename Base>
void CheckBoxTemplate<Base>::PaintStateImage(HDC dc) {
  // Selected painting replaces the unselected state images entirely: the selected background, then
  // the selected foreground over it.
  if (!selected_) {
    Base::PaintStateImage(dc);
    return;
  }
  this->state_images_.Paint(dc, kStateImageSelectedBk, this->state_);
  this->state_images_.Paint(dc, kStateImageSelectedFore, this->state_);
}

template <typename Base>
void CheckBoxTemplate<Base>::PaintText(HDC dc) {
  if (!selected_) {
    LabelTemplate<Base>::PaintText(dc);
    return;
  }
  const std::wstring text = this->GetText();
  if (text.empty())
    return;
  // The text color is the selected color if set, else the normal text color; a disabled box
  // overrides both.
  std::wstring color = selected_text_color_.empty()
                           ? this->text_colors_.GetColor(kControlStateNormal)
                           : selected_text_color_;
  if (!this->IsEnabled())
    color = this->text_colors_.GetColor(kControlStateDisabled);
  // The text box is the control rect inset by the text padding.
  RECT rect = this->rect_;
  rect.left += this->text_padding_.left;
  rect.top += this->text_padding_.top;
  rect.right -= this->text_padding_.right;
  rect.bottom -= this->text_padding_.bottom;
  this->SyncSingleLine();
  Painter::DrawText(dc, rect, text, GlobalResources::GetTextColor(color), this->font_,
                    this->text_style_, 255, false);
}

// Declared extern so that including files share one instantiation instead of compiling their own.
extern template class CheckBoxTemplate<Control>;
extern template class CheckBoxTemplate<Box>;

using CheckBox = CheckBoxTemplate<Control>;
using CheckBoxBox = CheckBoxTemplate<Box>;

}  // namespace ui

#endif  // UI_CONTROL_CHECKBOX_H_
