/*
 * Gives option controls access to a window's named groups through free functions that accept a
 * null window. OptionGroupMembership records the window a group was joined in, together with that
 * window's weak flag, so that Leave calls into the window only while it still lives. The option
 * template is instantiated here for both the Control and the Box base.
 */
#include "ui/control/option.h"

#include <algorithm>

#include "ui/core/window.h"

namespace ui {

bool JoinOptionGroup(Window* window, const std::wstring& group, Control* option) {
  return window && window->AddOptionGroup(group, option);
}

void LeaveOptionGroup(Window* window, const std::wstring& group, Control* option) {
  if (window)
    window->RemoveOptionGroup(group, option);
}

// Returns a copy, so callers can go through it while listeners add members to the group or take
// them out.
std::vector<Control*> GetOptionGroupMembers(Window* window, const std::wstring& group) {
  if (!window)
    return {};
  const std::vector<Control*>* members = window->GetOptionGroup(group);
  return members ? *members : std::vector<Control*>();
}

bool IsOptionGroupMember(Window* window, const std::wstring& group, Control* option) {
  if (!window)
    return false;
  const std::vector<Control*>* members = window->GetOptionGroup(group);
  return members && std::find(members->begin(), members->end(), option) != members->end();
}

void SetCheckBoxSelected(Control* control, bool selected, bool notify) {
  // Tries both instantiations of the check-box base; any other control is left unchanged.
  if (auto* check_box = dynamic_cast<CheckBoxTemplate<Control>*>(control))
    check_box->SetSelected(selected, notify);
  else if (auto* check_box_box = dynamic_cast<CheckBoxTemplate<Box>*>(control))
    check_box_box->SetSelected(selected, notify);
}

void OptionGroupMembership::Join(Window* window, const std::wstring& group, Control* option) {
  // Leaving the old window's group uses the group name passed in now.
  if (window_ != nullptr && window_ != window)
    Leave(group, option);
  JoinOptionGroup(window, group, option);
  window_ = window;
  window_alive_ = window->GetWeakFlag();
}

void OptionGroupMembership::Leave(const std::wstring& group, Control* option) {
  // The stored pointer and weak flag are cleared whether or not the window was still alive.
  if (window_ != nullptr && !window_alive_.expired())
    LeaveOptionGroup(window_, group, option);
  window_ = nullptr;
  window_alive_.reset();
}

template class OptionTemplate<Control>;
template class OptionTemplate<Box>;

}  // namespace ui
