/*
 * Drives the demo's first page: the "hello" and "reset" buttons and every check box and option
 * report to the "status" label. Selection changes are caught by one listener on the root box
 * instead of one per control. The only state is |hello_count_|, which OnHello raises and OnReset
 * sets back to zero.
 */
#include "ui_demo/demo_window.h"

#include "ui/control/checkbox.h"
#include "ui/control/label.h"
#include "ui/control/option.h"
#include "ui/core/box.h"
#include "ui/core/control.h"

namespace ui_demo {

const wchar_t DemoWindow::kClassName[] = L"TessalyUiDemo";

void DemoWindow::InitWindow() {
  if (ui::Control* hello = FindControl(std::wstring(L"hello")))
    hello->AttachClick(BindWeak([this](ui::EventArgs* e) { return OnHello(e); }));
  if (ui::Control* reset = FindControl(std::wstring(L"reset")))
    reset->AttachClick(BindWeak([this](ui::EventArgs* e) { return OnReset(e); }));
  // Selections bubble up to the root box: one listener serves every check box and option.
  if (auto* root = dynamic_cast<ui::Box*>(GetRoot())) {
    // One callable serves both event types; OnSelectionChanged tells them apart by |event->type|.
    auto on_selection = BindWeak([this](ui::EventArgs* e) { return OnSelectionChanged(e); });
    root->AttachBubbledEvent(ui::EventType::Select, on_selection);
    root->AttachBubbledEvent(ui::EventType::Unselect, on_selection);
  }
}

bool DemoWindow::OnHello(ui::EventArgs*) {
  // The count is shown after the increment, so the first click reads "Hello #1".
  ++hello_count_;
  SetStatus(L"Hello #" + std::to_wstring(hello_count_) + L" from a code listener");
  return true;
}

bool DemoWindow::OnReset(ui::EventArgs*) {
  hello_count_ = 0;
  for (const wchar_t* name : {L"sound", L"notices", L"autostart"}) {
    // Names missing from the skin, or not naming check boxes, are skipped.
    if (auto* box = dynamic_cast<ui::CheckBoxTemplate<ui::Control>*>(FindControl(std::wstring(name))))
      box->SetSelected(false, false);
  }
  SetStatus(L"Reset");
  return true;
}

bool DemoWindow::OnSelectionChanged(ui::EventArgs* event) {
  // An event without a sender is ignored but still reported as handled.
  if (event == nullptr || event->sender == nullptr)
    return true;
  auto* label = dynamic_cast<ui::LabelTemplate<ui::Control>*>(event->sender);
  // A label-based sender is named by its text, any other by its control name, e.g. a check box
  // showing "Sound" reports "Sound on" when selected.
  const std::wstring text = label != nullptr ? label->GetText() : event->sender->GetName();
  SetStatus(text + (event->type == ui::EventType::Select ? L" on" : L" off"));
  return true;
}

void DemoWindow::SetStatus(const std::wstring& text) {
  if (auto* status = dynamic_cast<ui::LabelTemplate<ui::Control>*>(FindControl(std::wstring(L"status"))))
    status->SetText(text);
}

}  // namespace ui_demo
