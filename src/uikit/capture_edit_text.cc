// The canvas's text tool: the box opened by a placement and its commit into a text unit.
#include "ui/core/box.h"
#include "uikit/capture_edit.h"
#include "uikit/capture_selection.h"
#include "uikit/capture_text_edit.h"
#include "uikit/color_palette.h"

namespace {

constexpr int kTextBoxFont = 12;

}  // namespace

void CCaptureEdit::OpenTextBox(const RECT& placed) {
  ui::Box* parent = GetParent();
  if (parent == nullptr)
    return;
  // A box dragged up or to the left is the same box as one dragged down and to the right.
  const RECT box = NormalizeSelection(placed);
  auto* edit = new CCaptureTextEdit(box);
  edit->SetFixedWidth(box.right - box.left);
  edit->SetFixedHeight(box.bottom - box.top);
  edit->SetFloat(true);
  edit->SetAttribute(L"multiline", L"true");
  edit->SetAttribute(L"returnmsgwantctrl", L"true");
  edit->SetAttribute(L"align", L"left");
  edit->SetFont(kTextBoxFont);
  if (palette_)
    edit->SetFrameColor(palette_->GetColor());
  const RECT origin = parent->GetPos();
  edit->SetMargin(RECT{box.left - origin.left, box.top - origin.top, 0, 0});
  edit->SetVisible(true);
  if (!parent->Add(edit)) {
    delete edit;
    return;
  }
  text_box_ = edit;
  text_box_rect_ = box;
  edit->SetFocus();
}

void CCaptureEdit::CommitText() {
  if (text_box_ == nullptr)
    return;
  const RECT box = text_box_rect_;
  auto unit = std::make_unique<DrawUnitText>(box.left, box.top, clip_);
  unit->end = POINT{box.right, box.bottom};
  unit->committed = 1;
  unit->text_color = palette_ ? palette_->GetColor() : DrawUnit::kDefaultColor;
  unit->text = text_box_->GetText();
  current_ = std::move(unit);
  CommitCurrentUnit();
  CCaptureTextEdit* edit = text_box_;
  text_box_ = nullptr;
  text_box_rect_ = RECT{0, 0, 0, 0};
  if (ui::Box* parent = edit->GetParent())
    parent->Remove(edit);
  SetFocus();
}
