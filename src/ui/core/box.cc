/*
 * Manages a control's child list and drives layout, painting, hit testing, visibility and event
 * dispatch through it. Sizes and positions come from the owned Layout. EstimateSize caches its
 * result until a child needs re-estimation. Many methods hold a weak flag around calls that may
 * run listeners and stop once the box is destroyed. Removed children are deleted only when
 * auto_destroy_ is set, either at once or through the window's delayed cleanup.
 */
#include "ui/core/box.h"

#include <algorithm>

#include "ui/core/window.h"
#include "ui/layout/horizontal_layout.h"
#include "ui/layout/tile_layout.h"
#include "ui/layout/vertical_layout.h"

namespace ui {

Box::Box() : Box(std::make_unique<Layout>()) {}

Box::Box(std::unique_ptr<Layout> layout) : layout_(std::move(layout)) {
  // A null layout is replaced, so layout_ is never null; SetLayout keeps the same rule by ignoring
  // null.
  if (!layout_)
    layout_ = std::make_unique<Layout>();
  layout_->SetOwner(this);
}

Box::~Box() {
  // Children go now, not through the window's queue; nothing is re-arranged on the way out.
  delayed_destroy_ = false;
  std::vector<Control*> items;
  // The list is emptied before any child is deleted, so a child that reaches back to its parent
  // during deletion finds no items.
  items.swap(items_);
  if (auto_destroy_) {
    for (Control* item : items)
      delete item;
  }
}

void Box::SetWindow(Window* window, Box* parent, bool init) {
  for (Control* item : items_)
    item->SetWindow(window, this, init);
  Control::SetWindow(window, parent, init);
}

SIZE Box::EstimateSize(SIZE available) {
  if (fixed_width_ != kSizeAuto && fixed_height_ != kSizeAuto)
    return SIZE{fixed_width_, fixed_height_};
  // The cached size is reused until a visible auto-sized child asks to be re-estimated.
  if (!reestimate_)
    return estimated_size_;
  const RECT padding = layout_->GetPadding();
  const SIZE inner = {available.cx - padding.left - padding.right,
                      available.cy - padding.top - padding.bottom};
  const SIZE size = layout_->EstimateSizeByChildren(items_, inner);
  SIZE result = {fixed_width_ == kSizeAuto ? size.cx : fixed_width_,
                 fixed_height_ == kSizeAuto ? size.cy : fixed_height_};
  reestimate_ = false;
  // reestimate_ stays set after this pass while any visible auto-sized child still wants
  // re-estimating, so the next call computes again.
  for (Control* item : items_) {
    if (!item->IsVisible())
      continue;
    const bool auto_sized =
        item->GetFixedWidth() == kSizeAuto || item->GetFixedHeight() == kSizeAuto;
    if (auto_sized && item->IsReEstimateSize()) {
      reestimate_ = true;
      break;
    }
  }
  estimated_size_ = result;
  return result;
}

void Box::SetPos(const RECT& rect) {
  auto alive = GetWeakFlag();
  Control::SetPos(rect);
  // Control::SetPos may run code that destroys the box; children are arranged only while it lives.
  if (alive.expired() || items_.empty())
    return;
  layout_->ArrangeChildren(items_, GetContentPos());
}

RECT Box::GetContentPos() const {
  // Example: rect 0,0,200,100 with padding 10 on each side gives 10,10,190,90.
  const RECT padding = layout_->GetPadding();
  RECT content = rect_;
  content.left += padding.left;
  content.top += padding.top;
  content.right -= padding.right;
  content.bottom -= padding.bottom;
  return content;
}

void Box::SetVisibleAnimated(bool visible) {
  auto alive = GetWeakFlag();
  Control::SetVisibleAnimated(visible);
  if (!alive.expired())
    PassVisibilityToChildren();
}

void Box::SetVisibleByParent(bool visible) {
  auto alive = GetWeakFlag();
  Control::SetVisibleByParent(visible);
  if (!alive.expired())
    PassVisibilityToChildren();
}

void Box::SetVisible(bool visible) {
  // An unchanged flag returns early, so the children are not walked again.
  if (visible_ == visible)
    return;
  auto alive = GetWeakFlag();
  Control::SetVisible(visible);
  if (!alive.expired())
    PassVisibilityToChildren();
}

void Box::PassVisibilityToChildren() {
  auto alive = GetWeakFlag();
  // Focus listeners run on the way may change the tree: re-check after each child.
  for (size_t i = 0; !alive.expired() && i < items_.size(); ++i)
    items_[i]->SetVisibleByParent(IsVisible());
}

void Box::SetEnabled(bool enabled) {
  if (enabled_ == enabled)
    return;
  enabled_ = enabled;
  // Each child's own enabled flag is overwritten, in both directions.
  for (Control* item : items_)
    item->SetEnabled(enabled);
  Invalidate();
}

Control* Box::FindControl(const FindControlProc& proc, void* data, UINT flags,
                          POINT scroll_offset) {
  if ((flags & kFindVisible) && !IsVisible())
    return nullptr;
  if ((flags & kFindEnabled) && !IsEnabled())
    return nullptr;
  // With hit testing, data points to a POINT. A point outside the box finds nothing, and with
  // mouse_child_ off only the box itself can be hit.
  const bool hit_test = (flags & kFindHitTest) != 0;
  POINT point = {0, 0};
  if (hit_test) {
    if (!data)
      return nullptr;
    point = *static_cast<POINT*>(data);
    if (!::PtInRect(&rect_, point))
      return nullptr;
    if (!mouse_child_)
      return Control::FindControl(proc, data, flags);
  }
  if (flags & kFindMeFirst) {
    if (Control* found = Control::FindControl(proc, data, flags))
      return found;
  }
  const RECT content = GetContentPos();
  // Children get the point moved by the scroll offset and pass a zero offset on. A non-float hit
  // counts only when the unmoved point lies in the content rect, not in the padding.
  POINT moved = {point.x + scroll_offset.x, point.y + scroll_offset.y};
  void* child_data = hit_test ? &moved : data;
  auto visit = [&](Control* item) -> Control* {
    Control* found = item->FindControl(proc, child_data, flags, POINT{0, 0});
    if (!found)
      return nullptr;
    if (!hit_test || found->IsFloat() || ::PtInRect(&content, point))
      return found;
    return nullptr;
  };
  // Top-first starts from the last child, which Paint draws last.
  if (flags & kFindTopFirst) {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      if (Control* found = visit(*it))
        return found;
    }
  } else {
    for (Control* item : items_) {
      if (Control* found = visit(item))
        return found;
    }
  }
  // Without kFindMeFirst, the box is tested after its children.
  if (!(flags & kFindMeFirst))
    return Control::FindControl(proc, data, flags);
  return nullptr;
}

bool Box::DispatchEvent(EventArgs* event) {
  // Raw events skip every listener list.
  if (IsRawEvent(event->type)) {
    HandleEvent(event);
    return true;
  }
  auto alive = GetWeakFlag();
  bool result = true;
  // Runs one list when it exists; false when the box was destroyed by a listener.
  auto run = [&](const EventMap& map, EventType type) -> bool {
    bool ran = false;
    const bool list_result = RunListeners(map, type, event, &ran, alive);
    if (alive.expired())
      return false;
    if (ran)
      result = list_result;
    return true;
  };
  // Own lists run only when the box sent the event, and for each list the specific type runs
  // before All. result takes the return of the last list that ran; a missing list leaves it
  // unchanged. A false result skips the markup lists and HandleEvent, though the plain bubbled
  // lists still run.
  if (event->sender == this) {
    if (!run(events_, event->type) || !run(events_, EventType::All))
      return false;
    if (result) {
      if (!run(markup_events_, event->type) || !run(markup_events_, EventType::All))
        return false;
    }
  }
  if (!run(bubbled_events_, event->type) || !run(bubbled_events_, EventType::All))
    return false;
  if (result) {
    if (!run(markup_bubbled_events_, event->type) ||
        !run(markup_bubbled_events_, EventType::All))
      return false;
  }
  if (result)
    HandleEvent(event);
  return result;
}

void Box::SetAttribute(const std::wstring& name, const std::wstring& value) {
  // The layout sees each attribute first; a name it accepts never reaches the box.
  if (layout_->SetAttribute(name, value))
    return;
  if (name == L"clip") {
    SetClip(value == L"true");
    Invalidate();
  } else if (name == L"mousechild") {
    SetMouseChildEnabled(value == L"true");
  } else {
    Control::SetAttribute(name, value);
  }
}

void Box::Paint(HDC dc, const RECT& paint) {
  RECT overlap = {};
  // Painting stops when the dirty area misses the box. Children paint in list order, so later ones
  // land on top.
  if (!::IntersectRect(&overlap, &paint, &rect_))
    return;
  Control::Paint(dc, paint);
  for (Control* item : items_) {
    if (item->IsVisible())
      item->AlphaPaint(dc, paint);
  }
}

void Box::LoadImagesAsync() {
  Control::LoadImagesAsync();
  for (Control* item : items_)
    item->LoadImagesAsync();
}

void Box::ReleaseImages() {
  Control::ReleaseImages();
  for (Control* item : items_)
    item->ReleaseImages();
}

// ---------------------------------------------------------------------------------------------
// Child list

Control* Box::GetItemAt(int index) const {
  if (index < 0 || index >= static_cast<int>(items_.size()))
    return nullptr;
  return items_[index];
}

int Box::GetItemIndex(Control* control) const {
  const auto it = std::find(items_.begin(), items_.end(), control);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

bool Box::SetItemIndex(Control* control, int index) {
  const int current = GetItemIndex(control);
  // index must name an existing slot. Moving A to 2 in [A, B, C] erases to [B, C] and then inserts
  // to [B, C, A].
  if (index < 0 || index >= static_cast<int>(items_.size()) || current < 0)
    return false;
  Arrange();
  items_.erase(items_.begin() + current);
  items_.insert(items_.begin() + index, control);
  return true;
}

bool Box::Add(Control* control) {
  return AddAt(control, static_cast<int>(items_.size()));
}

bool Box::AddAt(Control* control, int index) {
  // index may equal the size, which appends.
  if (!control || index < 0 || index > static_cast<int>(items_.size()))
    return false;
  if (window_)
    window_->InitControls(control, this);
  else
    control->SetWindow(nullptr, this, false);  // the parent is known before the window is
  // A child added to a hidden box is marked hidden by its parent before it joins the list.
  if (IsVisible())
    Arrange();
  else
    control->SetVisibleByParent(false);
  items_.insert(items_.begin() + index, control);
  return true;
}

bool Box::Remove(Control* control) {
  const int index = control ? GetItemIndex(control) : -1;
  if (index < 0)
    return false;
  Arrange();
  items_.erase(items_.begin() + index);
  if (auto_destroy_)
    DestroyChild(control);
  return true;
}

bool Box::RemoveAt(int index) {
  Control* control = GetItemAt(index);
  return control ? Remove(control) : false;
}

void Box::RemoveAll() {
  std::vector<Control*> items;
  items.swap(items_);
  if (auto_destroy_) {
    for (Control* item : items)
      DestroyChild(item);
  }
  Arrange();
}

void Box::DestroyChild(Control* control) {
  // Deletion goes on the window's delayed cleanup when delayed_destroy_ is set and a window
  // exists; otherwise it happens at once.
  if (delayed_destroy_ && window_)
    window_->AddDelayedCleanup(control);
  else
    delete control;
}

void Box::SetLayout(std::unique_ptr<Layout> layout) {
  if (!layout)
    return;
  layout_ = std::move(layout);
  layout_->SetOwner(this);
}

int Box::FindSelectableItem(int index, bool forward) const {
  const int count = static_cast<int>(items_.size());
  if (count == 0)
    return -1;
  // Out-of-range indexes are clamped: with 5 items, 9 becomes 4.
  index = std::clamp(index, 0, count - 1);
  auto selectable = [this](int i) {
    const Box* box = items_[i]->AsBox();
    return box && box->IsSelectableItem() && box->IsVisible() && box->IsEnabled();
  };
  if (forward) {
    for (int i = index; i < count; ++i) {
      if (selectable(i))
        return i;
    }
    return -1;
  }
  for (int i = index; i >= 0; --i) {
    if (selectable(i))
      return i;
  }
  // A backward search that finds nothing falls back to a forward search from 0, which can return
  // an item after index. If only item 3 is selectable, index 1 gives 3.
  return FindSelectableItem(0, true);
}

void Box::AttachBubbledEvent(EventType type, const EventCallback& callback) {
  bubbled_events_[type].push_back(callback);
}

void Box::AttachMarkupBubbledEvent(EventType type, const EventCallback& callback) {
  markup_bubbled_events_[type].push_back(callback);
}

// The three boxes differ only in the layout they start with.
HBox::HBox() : Box(std::make_unique<HLayout>()) {}

VBox::VBox() : Box(std::make_unique<VLayout>()) {}

TileBox::TileBox() : Box(std::make_unique<TileLayout>()) {}

}  // namespace ui
