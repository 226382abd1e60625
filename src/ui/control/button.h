#ifndef UI_CONTROL_BUTTON_H_
#define UI_CONTROL_BUTTON_H_

#include <type_traits>

#include "ui/control/label.h"

namespace ui {

// A label that can be clicked: a press released inside it, space or return.
template <typename Base>
class ButtonTemplate : public LabelTemplate<Base> {
 public:
  ButtonTemplate() {
    this->text_style_ = kButtonTextStyle;
    this->SetTrait(ControlTrait::kClickable);
    // Only the plain button serves as a standard caption button, not the box form.
    this->SetTrait(ControlTrait::kCaptionButton, std::is_same_v<Base, Control>);
  }

  // Sends a click to itself when it can be activated and belongs to a window.
  void Activate() override;
  void HandleEvent(EventArgs* event) override;
};

template <typename Base>
void ButtonTemplate<Base>::Activate() {
  if (!this->CanActivate() || !this->window_)
    return;
  this->SendWindowEvent(EventType::Click);
}

template <typename Base>
void ButtonTemplate<Base>::HandleEvent(EventArgs* event) {
  if (!this->IsMouseEnabled() && IsMouseEvent(event->type)) {
    if (this->parent_)
      this->parent_->DispatchEvent(event);
    else
      Control::HandleEvent(event);
    return;
  }
  if (event->type == EventType::KeyDown) {
    if (this->IsKeyboardEnabled() && (event->key == VK_SPACE || event->key == VK_RETURN)) {
      Activate();
      return;
    }
  }
  if (event->type == EventType::RawContextMenu) {
    if (this->IsContextMenuEnabled())
      this->SendWindowEvent(EventType::Menu, event->wparam, event->lparam);
    return;
  }
  Control::HandleEvent(event);
}

extern template class ButtonTemplate<Control>;
extern template class ButtonTemplate<Box>;

using Button = ButtonTemplate<Control>;
using ButtonBox = ButtonTemplate<Box>;

}  // namespace ui

#endif  // UI_CONTROL_BUTTON_H_
