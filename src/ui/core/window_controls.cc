// The window's control tree: the root, the name table, option groups, window-local classes,
// delayed deletion and the searches.
#include "ui/core/window.h"

#include <algorithm>

#include "ui/core/box.h"
#include "ui/core/control.h"

namespace ui {

void Window::RegisterNames(Control* tree) {
  tree->FindControl(
      [this](Control* control, void*) -> Control* {
        // Each named control overwrites any earlier entry with the same name. The visitor returns
        // null for every control, so the walk reports no match.
        if (!control->GetName().empty())
          name_map_[control->GetName()] = control;
        return nullptr;
      },
      nullptr, 0);
}

bool Window::AttachDialog(Control* root) {
  // The focus, hover, click and key pointers point into the old tree, so they are cleared before
  // that tree is detached.
  SetFocus(nullptr);
  key_control_ = nullptr;
  hover_ = nullptr;
  click_ = nullptr;
  if (root_ != nullptr) {
    root_->SetWindow(this, nullptr, false);
    // The old root is detached and queued; it is deleted when kDelayedCleanupMessage is handled or
    // in the destructor, not here.
    delayed_cleanup_.push_back(root_);
    ::PostMessageW(hwnd_, kDelayedCleanupMessage, 0, 0);
  }
  root_ = root;
  first_layout_ = true;
  arrange_needed_ = true;
  // A null root leaves the window without a tree and returns false; the old tree stays queued.
  if (root == nullptr)
    return false;
  // A layered window gets no WM_PAINT of its own: without this a replaced tree would stay
  // unpainted until some control happened to invalidate itself. Invalidated first, so that the
  // controls' own invalidations while they join the window cost nothing.
  InvalidateWholeClient();
  root->SetWindow(this, root->GetParent(), true);
  RegisterNames(root);
  return true;
}

bool Window::InitControls(Control* control, Box* parent) {
  if (control == nullptr)
    return false;
  // Without an explicit parent, the control keeps its current one.
  control->SetWindow(this, parent != nullptr ? parent : control->GetParent(), true);
  RegisterNames(control);
  return true;
}

void Window::ReapObjects(Control* control) {
  if (control == nullptr)
    return;
  // Each window-held pointer to the control is cleared, so none refers to it once it is deleted.
  if (control == key_control_)
    key_control_ = nullptr;
  if (control == hover_)
    hover_ = nullptr;
  if (control == click_)
    click_ = nullptr;
  if (control == focus_)
    focus_ = nullptr;
  // The entry under the control's name is erased, whichever control that entry holds.
  if (!control->GetName().empty())
    name_map_.erase(control->GetName());
}

void Window::AddDelayedCleanup(Control* control) {
  if (control == nullptr)
    return;
  control->SetWindow(this, nullptr, false);
  delayed_cleanup_.push_back(control);
  ::PostMessageW(hwnd_, kDelayedCleanupMessage, 0, 0);
}

void Window::DeleteDelayedCleanup() {
  // A control's destructor may queue more controls; take the list first.
  while (!delayed_cleanup_.empty()) {
    // The loop repeats until a round of deletions queues nothing new.
    std::vector<Control*> pending;
    pending.swap(delayed_cleanup_);
    for (Control* control : pending)
      delete control;
  }
}

Control* Window::FindControl(POINT pt) const {
  if (root_ == nullptr)
    return nullptr;
  // The visitor accepts the first control the search offers under these flags.
  return root_->FindControl([](Control* control, void*) -> Control* { return control; }, &pt,
                            kFindVisible | kFindHitTest | kFindTopFirst);
}

Control* Window::FindControl(const std::wstring& name) const {
  auto it = name_map_.find(name);
  return it == name_map_.end() ? nullptr : it->second;
}

Control* Window::FindOwnControl(POINT pt) const {
  Control* control = FindControl(pt);
  // Controls that report another window are treated as not found.
  if (control == nullptr || control->GetWindow() != this)
    return nullptr;
  return control;
}

Control* Window::FindSubControlByClass(Control* parent, const std::type_info& type, int count) {
  // The slots are reset on every call, even with a null parent; a count below 1 still gives one
  // slot.
  found_controls_.assign(static_cast<size_t>(std::max(count, 1)), nullptr);
  if (parent == nullptr)
    return nullptr;
  return parent->FindControl(
      [this, &type](Control* control, void*) -> Control* {
        // typeid compares exact types, so a subclass of the given type does not match.
        if (typeid(*control) != type)
          return nullptr;
        for (size_t i = 0; i < found_controls_.size(); ++i) {
          if (found_controls_[i] != nullptr)
            continue;
          found_controls_[i] = control;
          // Only the match that fills the last slot is returned. With count 3, the first two
          // matches return null and the third is the result. With fewer matches the call returns
          // null, and the filled slots remain in found_controls_.
          return i + 1 == found_controls_.size() ? control : nullptr;
        }
        return nullptr;
      },
      nullptr, 0);
}

bool Window::AddOptionGroup(const std::wstring& group, Control* control) {
  std::vector<Control*>& members = option_groups_[group];
  // Adding a control already in the group returns false; the group itself is created on first use.
  if (std::find(members.begin(), members.end(), control) != members.end())
    return false;
  members.push_back(control);
  return true;
}

std::vector<Control*>* Window::GetOptionGroup(const std::wstring& group) {
  auto it = option_groups_.find(group);
  return it == option_groups_.end() ? nullptr : &it->second;
}

void Window::RemoveOptionGroup(const std::wstring& group, Control* control) {
  auto it = option_groups_.find(group);
  if (it == option_groups_.end())
    return;
  std::vector<Control*>& members = it->second;
  auto member = std::find(members.begin(), members.end(), control);
  if (member != members.end())
    members.erase(member);
  // An emptied group is erased, so GetOptionGroup then returns null for it, and a pointer obtained
  // from it earlier no longer refers to a live group.
  if (members.empty())
    option_groups_.erase(it);
}

void Window::AddMessageFilter(IUIMessageFilter* filter) {
  // There is no duplicate check; RemoveMessageFilter removes only the first occurrence.
  message_filters_.push_back(filter);
}

void Window::RemoveMessageFilter(IUIMessageFilter* filter) {
  auto it = std::find(message_filters_.begin(), message_filters_.end(), filter);
  if (it != message_filters_.end())
    message_filters_.erase(it);
}

void Window::AddClass(const std::wstring& name, const std::wstring& attributes) {
  // A later class with the same name replaces the stored attributes.
  classes_[name] = attributes;
}

std::wstring Window::GetClassAttributes(const std::wstring& name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? std::wstring() : it->second;
}

}  // namespace ui
