/*
 * Links one hot-key row's check box to its hot-key field. Init stores the three controls and hooks
 * both select and unselect to OnCheckChanged, which enables the field exactly when the box is
 * selected. SetHotKeyImage restyles the field's normal state, for example to mark a conflict.
 */
#include "app/window/accelerator_key_group.h"

#include "ui/core/state_image.h"

void AcceleratorkeyGroup::Init(ui::CheckBox* box, ui::Label* text, HotKeyControl* field) {
  check_box = box;
  label = text;
  hot_key = field;
  if (check_box != nullptr) {
    check_box->AttachSelect(BindWeak(&AcceleratorkeyGroup::OnCheckChanged, this));
    check_box->AttachUnselect(BindWeak(&AcceleratorkeyGroup::OnCheckChanged, this));
  }
}

bool AcceleratorkeyGroup::OnCheckChanged(ui::EventArgs*) {
  // The handler reads the box's current state rather than the event, so select and unselect can
  // share it; without a box the group switches off.
  SetEnabled(check_box != nullptr && check_box->IsSelected());
  return true;
}

void AcceleratorkeyGroup::SetEnabled(bool on) {
  enabled = on;
  if (hot_key != nullptr) {
    hot_key->SetEnabled(on);
    hot_key->Invalidate();
  }
}

void AcceleratorkeyGroup::SetHotKeyImage(const std::wstring& image) {
  if (hot_key == nullptr)
    return;
  hot_key->SetStateImage(ui::kControlStateNormal, image);
  hot_key->Invalidate();
}
