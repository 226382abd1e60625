/*
 * Tracks the selected page index across adds, removes and selections. It switches pages either by
 * visibility or, in fade-switch mode, by alpha, mouse flags and a horizontal slide. ShowPage and
 * HidePage change only alpha and mouse input; visibility goes through SetVisibleAnimated.
 * selected_ keeps pointing at the same page when earlier pages are inserted or removed.
 */
#include "ui/control/tab_box.h"

#include "ui/animation/animation_player.h"
#include "ui/layout/layout.h"

namespace ui {

TabBox::TabBox() : Box(std::make_unique<Layout>()) {}

void TabBox::ShowPage(Control* page) {
  page->SetMouseEnabled(true);
  if (auto* box = dynamic_cast<Box*>(page))
    box->SetMouseChildEnabled(true);
  page->SetAlpha(255);
  page->Invalidate();
}

void TabBox::HidePage(Control* page) {
  page->SetMouseEnabled(false);
  if (auto* box = dynamic_cast<Box*>(page))
    box->SetMouseChildEnabled(false);
  page->SetAlpha(0);
  page->Invalidate();
}

// Inserting at or before the selection shifts it: with selected 2, a page added at 1 makes it 3. A
// first page that is invisible is hidden as well and selects nothing.
void TabBox::TakeNewPage(Control* page, int index) {
  if (selected_ == -1 && page->IsVisible()) {
    selected_ = index;
    return;
  }
  if (fade_switch_)
    HidePage(page);
  else
    page->SetVisibleAnimated(false);
  if (selected_ != -1 && index <= selected_)
    ++selected_;
}

bool TabBox::Add(Control* page) {
  return AddAt(page, GetCount());
}

bool TabBox::AddAt(Control* page, int index) {
  if (!Box::AddAt(page, index))
    return false;
  TakeNewPage(page, index);
  return true;
}

bool TabBox::Remove(Control* page) {
  // Read before Box::Remove, which takes the page out of the list and may destroy it.
  const int index = GetItemIndex(page);
  if (!Box::Remove(page))
    return false;
  // Losing the selected page selects the first one, and no Select event is sent.
  if (index == selected_) {
    if (GetCount() == 0) {
      selected_ = -1;
    } else {
      selected_ = 0;
      Control* first = GetItemAt(0);
      if (fade_switch_)
        ShowPage(first);
      else
        first->SetVisibleAnimated(true);
    }
    ArrangeFromAncestor();
  } else if (index < selected_) {
    --selected_;
  }
  return true;
}

void TabBox::RemoveAll() {
  selected_ = -1;
  Box::RemoveAll();
  ArrangeFromAncestor();
}

// When it fires, the completion callback looks the page up by |index|, so it hides whatever page
// sits there at that time.
void TabBox::SlidePage(Control* page, int from, int to, bool hide_at_end, int index) {
  AnimationSet& animations = page->GetAnimationSet();
  // Made anew: a page still sliding out loses its pending hide step.
  animations.SetFadeInOutX(false, true);
  AnimationPlayer* player = animations.SetFadeInOutX(true, true);
  if (player == nullptr)
    return;
  player->SetStartValue(from);
  player->SetEndValue(to);
  player->SetSpeedUpFactor(kSlideSpeedUpFactor);
  if (hide_at_end)
    player->SetCompleteCallback(BindWeak([this, index] { OnPageSlidOut(index); }));
  else
    player->SetCompleteCallback(nullptr);
  player->Start();
}

bool TabBox::SelectItem(int index) {
  if (index < 0 || index >= GetCount())
    return false;
  if (index == selected_)
    return true;
  const int old = selected_;
  selected_ = index;
  const int width = GetWidth();
  // Visibility changes may run listeners that destroy the box; both the loop and the event stop
  // then.
  auto alive = GetWeakFlag();
  for (int i = 0; i < GetCount() && !alive.expired(); ++i) {
    Control* page = GetItemAt(i);
    // Going to a lower index, the new page enters from +width and the old one leaves to -width.
    // With width 300, old 2 and new 0, the new page slides 300 to 0 and the old one 0 to -300.
    if (i == index) {
      ShowPage(page);
      if (!fade_switch_)
        page->SetVisibleAnimated(true);
      else
        SlidePage(page, index < old ? width : -width, 0, false, i);
    } else if (i == old) {
      if (!fade_switch_) {
        HidePage(page);
        page->SetVisibleAnimated(false);
      } else {
        SlidePage(page, 0, index < old ? -width : width, true, i);
      }
    } else {
      HidePage(page);
      if (!fade_switch_)
        page->SetVisibleAnimated(false);
    }
  }
  if (!alive.expired())
    SendWindowEvent(EventType::Select, static_cast<WPARAM>(index), static_cast<LPARAM>(old));
  return true;
}

void TabBox::OnPageSlidOut(int index) {
  if (Control* page = GetItemAt(index))
    HidePage(page);
}

void TabBox::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"selectedid") {
    SelectItem(_wtoi(value.c_str()));
  } else if (name == L"fadeswitch") {
    // All pages are made visible first, because fade mode hides pages by alpha rather than by
    // visibility.
    for (Control* page : items_)
      page->SetVisibleAnimated(true);
    fade_switch_ = value == L"true";
  } else {
    Box::SetAttribute(name, value);
  }
}

}  // namespace ui
