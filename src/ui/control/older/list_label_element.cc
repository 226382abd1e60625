#include "ui/control/older/list_label_element.h"

#include "ui/control/list_owner.h"
#include "ui/core/painter.h"
#include "ui/core/state_image.h"

namespace ui {

bool CListElementUI::Select(bool select, bool notify) {
  if (!IsEnabled())
    return false;
  if (select == selected_)
    return true;
  selected_ = select;
  if (select && owner_ != nullptr)
    owner_->SelectItem(index_, false, notify);
  Invalidate();
  return true;
}

ListInfo* CListElementUI::GetOwnerInfo() const {
  auto* source = dynamic_cast<IListInfoSource*>(owner_);
  return source != nullptr ? source->GetListInfo() : nullptr;
}

void ListLabelElement::SetVisibleAnimated(bool visible) {
  CListElementUI::SetVisibleAnimated(visible);
  if (!visible && selected_) {
    selected_ = false;
    if (owner_ != nullptr)
      owner_->SelectItem(-1, false, true);
  }
}

void ListLabelElement::HandleEvent(EventArgs* event) {
  const int type = static_cast<int>(event->type);
  const bool mouse = type >= static_cast<int>(EventType::MouseMove) &&
                     type <= static_cast<int>(EventType::MouseMove) + 9;
  if (!IsMouseEnabled() && mouse) {
    if (owner_ != nullptr)
      owner_->DispatchEvent(event);
    return;
  }
  switch (event->type) {
    case EventType::MouseMove:
    case EventType::ButtonUp:
      return;
    case EventType::ButtonDown:
    case EventType::RButtonDown:
      if (IsEnabled()) {
        SendEvent(EventType::Click);
        Select(true, true);
        Invalidate();
      }
      return;
    default:
      CListElementUI::HandleEvent(event);
  }
}

void ListLabelElement::Paint(HDC dc, const RECT& paint) {
  RECT overlap = {};
  const RECT rect = GetPos();
  if (!::IntersectRect(&overlap, &paint, &rect))
    return;
  if (ListInfo* info = GetOwnerInfo())
    PaintListItemBackground(dc, *this, *info, index_, selected_);
  DrawItemText(dc, rect);
}

DWORD ListLabelElement::GetItemTextColor() const {
  ListInfo* info = GetOwnerInfo();
  if (info == nullptr)
    return 0xff000000;
  DWORD color = GetState() == kControlStateHot ? info->hot_text_color : info->text_color;
  if (selected_)
    color = info->selected_text_color;
  if (!IsEnabled())
    color = info->disabled_text_color;
  return color;
}

void ListLabelElement::DrawItemText(HDC dc, const RECT& rect) {
  const std::wstring text = GetText();
  ListInfo* info = GetOwnerInfo();
  if (text.empty() || info == nullptr)
    return;
  RECT area = rect;
  area.left += info->text_padding.left;
  area.top += info->text_padding.top;
  area.right -= info->text_padding.right;
  area.bottom -= info->text_padding.bottom;
  Painter::DrawText(dc, area, text, GetItemTextColor(), info->font,
                    info->text_style | DT_SINGLELINE, 255);
}

}  // namespace ui
