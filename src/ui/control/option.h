#ifndef UI_CONTROL_OPTION_H_
#define UI_CONTROL_OPTION_H_

#include <memory>
#include <string>
#include <vector>

#include "ui/control/checkbox.h"

namespace ui {

// Window option groups, reached without the window's header.
bool JoinOptionGroup(Window* window, const std::wstring& group, Control* option);
void LeaveOptionGroup(Window* window, const std::wstring& group, Control* option);
// A copy of the group's members (empty when there is no such group).
std::vector<Control*> GetOptionGroupMembers(Window* window, const std::wstring& group);
bool IsOptionGroupMember(Window* window, const std::wstring& group, Control* option);
// SetSelected of a member that is a check box or option of either base.
void SetCheckBoxSelected(Control* control, bool selected, bool notify);

// The one window group an option belongs to. The option's own window pointer is not enough to
// leave it: while a skin is built a box takes its children's window away until it gets one
// itself, and a box destroyed then takes its options with it.
class OptionGroupMembership {
 public:
  // Joins |group| of |window|, leaving the group of another window first.
  void Join(Window* window, const std::wstring& group, Control* option);
  // Leaves the group joined last, when its window still lives.
  void Leave(const std::wstring& group, Control* option);

 private:
  Window* window_ = nullptr;
  std::weak_ptr<velt::WeakFlag> window_alive_;
};

// A check box in a named group of its window: selecting one clears the others. Every
// activation selects it and sends "select" again.
template <typename Base>
class OptionTemplate : public CheckBoxTemplate<Base> {
 public:
  OptionTemplate() = default;
  ~OptionTemplate() override;

  using CheckBoxTemplate<Base>::SetWindow;
  void SetWindow(Window* window, Box* parent, bool init) override;
  void Activate() override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void SetSelected(bool selected, bool notify = false) override;

  const std::wstring& GetGroup() const { return group_; }
  void SetGroup(const std::wstring& group);

 protected:
  std::wstring group_;
  OptionGroupMembership membership_;
};

template <typename Base>
OptionTemplate<Base>::~OptionTemplate() {
  if (!group_.empty())
    membership_.Leave(group_, this);
}

template <typename Base>
void OptionTemplate<Base>::SetWindow(Window* window, Box* parent, bool init) {
  CheckBoxTemplate<Base>::SetWindow(window, parent, init);
  if (init && !group_.empty() && this->window_)
    membership_.Join(this->window_, group_, this);
}

template <typename Base>
void OptionTemplate<Base>::Activate() {
  if (!this->CanActivate() || !this->window_)
    return;
  auto alive = this->GetWeakFlag();
  this->SendWindowEvent(EventType::Click);
  if (alive.expired())
    return;  // the click listener destroyed the option
  if (this->CanActivate())
    SetSelected(true, true);
}

template <typename Base>
void OptionTemplate<Base>::SetGroup(const std::wstring& group) {
  if (!group.empty() && group == group_)
    return;
  if (!group_.empty())
    membership_.Leave(group_, this);
  group_ = group;
  if (this->window_ && !group_.empty())
    membership_.Join(this->window_, group_, this);
  SetSelected(this->selected_, true);
}

template <typename Base>
void OptionTemplate<Base>::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"group")
    SetGroup(value);
  else
    CheckBoxTemplate<Base>::SetAttribute(name, value);
}

template <typename Base>
void OptionTemplate<Base>::SetSelected(bool selected, bool notify) {
  this->selected_ = selected;
  if (!this->window_) {
    this->Invalidate();
    return;
  }
  auto alive = this->GetWeakFlag();
  if (selected) {
    if (!group_.empty()) {
      // Listeners may destroy members on the way: only members still in the group are told.
      const std::wstring group = group_;
      Window* window = this->window_;
      for (Control* member : GetOptionGroupMembers(window, group)) {
        if (member != this && IsOptionGroupMember(window, group, member))
          SetCheckBoxSelected(member, false, notify);
        if (alive.expired())
          return;
      }
    }
    if (notify)
      this->SendWindowEvent(EventType::Select);
  } else {
    this->SendWindowEvent(EventType::Unselect);
  }
  if (alive.expired())
    return;
  this->Invalidate();
}

extern template class OptionTemplate<Control>;
extern template class OptionTemplate<Box>;

using Option = OptionTemplate<Control>;
using OptionBox = OptionTemplate<Box>;

}  // namespace ui

#endif  // UI_CONTROL_OPTION_H_
