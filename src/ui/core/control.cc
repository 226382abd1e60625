/*
 * Implements a control's core behaviour: measuring its size from fixed sizes, its background image
 * and its text; placing it with a PosChange event and a repaint clipped by its ancestors; tooltip
 * and data strings kept in UTF-16 with UTF-8 wrappers; visibility, enabling and focus; the
 * filtered tree search; and setters for the looks. Most setters store the value and call
 * Invalidate, but those that can change an auto-sized control's measured size call
 * ArrangeFromAncestor so the layout runs again. Steps that may run listeners (dispatching
 * PosChange, taking the window focus away) check the weak flag afterwards, because a listener may
 * have destroyed the control.
 */
#include "ui/core/control.h"

#include <algorithm>

#include "base/util/string_util.h"
#include "ui/core/box.h"
#include "ui/core/global_resources.h"
#include "ui/core/multi_language.h"
#include "ui/core/window.h"
#include "ui/utils/timer_manager.h"
#include "ui/utils/ui_string_util.h"

namespace ui {

namespace {

// True when either dimension is auto; only then can a new background image change the measured
// size, so the image setters below re-arrange instead of only repainting.
bool IsAutoSized(const PlaceHolder* element) {
  return element->GetFixedWidth() == kSizeAuto || element->GetFixedHeight() == kSizeAuto;
}

}  // namespace

Control::Control()
    : state_colors_(this), animation_set_(this), state_images_(this) {}

Control::~Control() {
  // Closures bound to this control must see it gone from here on.
  weak_flag_.reset();
  if (window_)
    window_->ReapObjects(this);
}

// ---------------------------------------------------------------------------------------------
// Size and position

SIZE Control::EstimateSize(SIZE available) {
  // Both dimensions fixed: nothing to measure, and the cache and the reestimate_ flag stay as they
  // are.
  if (fixed_width_ != kSizeAuto && fixed_height_ != kSizeAuto)
    return SIZE{fixed_width_, fixed_height_};
  // Returns the cached result until something sets reestimate_ again.
  if (!reestimate_)
    return estimated_size_;
  SIZE size = {fixed_width_, fixed_height_};
  if (Image* image = GetBkImage()) {
    // A destination rect fixes both sizes, e.g. dest (10, 5, 74, 37) gives 64 x 32; both are then
    // fixed, so the next call already returns at the first check.
    if (ImageAttribute::IsRectSet(image->dest)) {
      SetFixedWidth(image->dest.right - image->dest.left, true);
      SetFixedHeight(image->dest.bottom - image->dest.top);
      return SIZE{fixed_width_, fixed_height_};
    }
    // The picture is decoded first so its natural width and height can serve the auto dimensions.
    GetImage(*image);
    if (image->image_info) {
      if (fixed_width_ == kSizeAuto)
        size.cx = image->image_info->width;
      if (fixed_height_ == kSizeAuto)
        size.cy = image->image_info->height;
    }
  }
  // Cleared before measuring the text because EstimateTextSize takes the flag by reference and may
  // set it back to true to have the next call measure again.
  reestimate_ = false;
  const SIZE text = EstimateTextSize(available, reestimate_);
  // Each auto dimension takes the larger of image and text, e.g. a 16 x 16 image with 40 x 14 text
  // gives 40 x 16.
  if (fixed_width_ == kSizeAuto)
    size.cx = std::max(size.cx, text.cx);
  if (fixed_height_ == kSizeAuto)
    size.cy = std::max(size.cy, text.cy);
  estimated_size_ = size;
  return size;
}

// The base control has no text, so its auto size comes only from its image.
SIZE Control::EstimateTextSize(SIZE /*available*/, bool& /*reestimate*/) {
  return SIZE{0, 0};
}

RECT Control::GetPos(bool contain_shadow) const {
  RECT rect = rect_;
  // Without the shadow the rect moves up and left by the shadow corner's left and top, e.g. a
  // corner left of 8 turns left 20 into 12.
  if (!contain_shadow && window_) {
    const RECT corner = window_->GetShadowCorner();
    ::OffsetRect(&rect, -corner.left, -corner.top);
  }
  return rect;
}

void Control::SetPos(const RECT& rect) {
  RECT new_rect = rect;
  // Inverted rects collapse to zero width or height, e.g. left 10 and right 5 become left 10 and
  // right 10.
  new_rect.right = std::max(new_rect.right, new_rect.left);
  new_rect.bottom = std::max(new_rect.bottom, new_rect.top);
  RECT old_rect = rect_;
  // With no previous area, the repaint area below is just the new rect.
  if (::IsRectEmpty(&old_rect))
    old_rect = new_rect;
  rect_ = new_rect;
  // A control without a window only stores its rect: no event and no repaint.
  if (!window_)
    return;
  // The guard keeps a PosChange listener that moves the control again from dispatching a nested
  // PosChange; the inner SetPos goes straight to the repaint.
  if (!pos_event_guard_) {
    auto alive = GetWeakFlag();
    pos_event_guard_ = true;
    EventArgs event;
    event.type = EventType::PosChange;
    event.sender = this;
    event.mouse_point = window_->GetLastMousePos();
    event.timestamp = ::GetTickCount();
    DispatchEvent(&event);
    // A listener destroyed the control, so no member, the guard included, may be touched any more.
    if (alive.expired())
      return;
    pos_event_guard_ = false;
  }
  needs_arrange_ = false;
  RECT invalid = {};
  ::UnionRect(&invalid, &old_rect, &new_rect);
  for (Box* parent = parent_; parent; parent = parent->GetParent()) {
    const RECT parent_rect = parent->GetPos(true);
    if (!::IntersectRect(&invalid, &invalid, &parent_rect))
      return;
  }
  window_->Invalidate(invalid);
}

void Control::SetMargin(const RECT& margin) {
  // Margins change the space the parent gives the control, so the layout runs again from an
  // ancestor.
  margin_ = margin;
  ArrangeFromAncestor();
}

// ---------------------------------------------------------------------------------------------
// Tooltip, data, user data

std::wstring Control::GetToolTipText() const {
  // Literal text wins; otherwise the id is looked up in the multi-language string table.
  if (!tooltip_text_.empty())
    return tooltip_text_;
  return MutiLanSupport::GetInstance()->GetString(tooltip_text_id_);
}

std::string Control::GetUTF8ToolTipText() const {
  return velt::UTF16ToUTF8(GetToolTipText());
}

void Control::SetToolTipText(const std::wstring& text) {
  std::wstring value = text;
  // The "<n>" markup becomes a line break, e.g. "a<n>b" becomes "a\r\nb".
  ReplaceAll(L"<n>", L"\r\n", value);
  tooltip_text_ = value;
  Invalidate();
}

void Control::SetUTF8ToolTipText(const std::string& text) {
  const std::wstring wide = velt::UTF8ToUTF16(text);
  if (wide.empty() && !text.empty()) {
    tooltip_text_.clear();  // unconvertible: no tooltip rather than a garbled one
    Invalidate();
    return;
  }
  // The comparison is made before the "<n>" replacement, so text containing "<n>" never matches
  // the stored text and is always applied again.
  if (wide == tooltip_text_)
    return;
  SetToolTipText(wide);
}

void Control::SetToolTipTextId(const std::wstring& id) {
  if (id == tooltip_text_id_)
    return;
  tooltip_text_id_ = id;
  Invalidate();
}

void Control::SetUTF8ToolTipTextId(const std::string& id) {
  SetToolTipTextId(velt::UTF8ToUTF16(id));
}

std::string Control::GetUTF8DataId() const {
  return velt::UTF16ToUTF8(data_id_);
}

void Control::SetUTF8DataId(const std::string& id) {
  data_id_ = velt::UTF8ToUTF16(id);
}

// ---------------------------------------------------------------------------------------------
// Visibility, enabling, focus

void Control::SetVisibleAnimated(bool visible) {
  if (visible)
    animation_set_.Appear();
  else
    animation_set_.Disappear();
}

void Control::SetVisible(bool visible) {
  if (visible_ == visible)
    return;
  // Taken before the flag changes so OnVisibleChanged can tell whether what shows changed.
  const bool was_visible = IsVisible();
  visible_ = visible;
  focused_ = false;
  // Hiding first takes the window focus away; if a "killfocus" listener destroyed the control, the
  // method stops without touching it.
  if (!visible && !ReleaseWindowFocus())
    return;
  OnVisibleChanged(was_visible);
}

void Control::OnVisibleChanged(bool was_visible) {
  // The layout runs again only when the result of IsVisible actually changed.
  if (IsVisible() != was_visible)
    ArrangeFromAncestor();
  if (!IsVisible())
    StopGif();
}

void Control::SetVisibleByParent(bool visible) {
  // Only the parent flag is stored here; unlike SetVisible, this path never re-arranges.
  parent_visible_ = visible;
  if (!visible && !ReleaseWindowFocus())
    return;
  if (!IsVisible())
    StopGif();
}

bool Control::ReleaseWindowFocus() {
  // Nothing to release without a window or when another control has the focus, and the control is
  // certainly alive then.
  if (window_ == nullptr || window_->GetFocus() != this)
    return true;
  auto alive = GetWeakFlag();
  window_->SetFocus(nullptr);  // its "killfocus" listeners may destroy this control
  return !alive.expired();
}

void Control::SetEnabled(bool enabled) {
  if (enabled_ == enabled)
    return;
  enabled_ = enabled;
  // Enabling restarts from the normal state with no hot highlight; disabling leaves hot_alpha_ as
  // it is.
  if (enabled) {
    state_ = kControlStateNormal;
    hot_alpha_ = 0;
  } else {
    state_ = kControlStateDisabled;
  }
  Invalidate();
}

void Control::SetFocus() {
  // A control marked no-focus ignores focus requests, and a detached one has no window to hold the
  // focus.
  if (no_focus_)
    return;
  if (window_)
    window_->SetFocus(this);
}

// ---------------------------------------------------------------------------------------------
// Search

Control* Control::FindControl(const FindControlProc& proc, void* data, UINT flags,
                              POINT /*scroll_offset*/) {
  // The filters run in order: visible, enabled, hit test; the first that fails ends the search at
  // this control.
  if ((flags & kFindVisible) && !IsVisible())
    return nullptr;
  if ((flags & kFindEnabled) && !IsEnabled())
    return nullptr;
  if (flags & kFindHitTest) {
    // The hit test needs the mouse enabled and the POINT in |data| inside rect_; null data always
    // fails. The scroll offset goes unused here.
    if (!mouse_enabled_ || !data || !::PtInRect(&rect_, *static_cast<POINT*>(data)))
      return nullptr;
  }
  // The procedure decides whether this control is the match; a non-null result ends the search.
  return proc(this, data);
}

// ---------------------------------------------------------------------------------------------
// Colours, images, borders and looks

void Control::SetBkColor(const std::wstring& color) {
  // Equal values return early so an unchanged colour causes no repaint.
  if (color == bk_color_)
    return;
  bk_color_ = color;
  Invalidate();
}

void Control::SetBorderColor(const std::wstring& color) {
  if (color == border_color_)
    return;
  border_color_ = color;
  Invalidate();
}

void Control::SetStateColor(int state, const std::wstring& color) {
  if (state_colors_.GetColor(state) == color)
    return;
  // Giving the hot state a colour switches on the fade-hot animation.
  if (state == kControlStateHot)
    animation_set_.SetFadeHot(true);
  state_colors_.SetColor(state, color);
  Invalidate();
}

void Control::SetStateImage(int state, const std::wstring& image) {
  if (state == kControlStateHot)
    animation_set_.SetFadeHot(true);
  state_images_.SetImageString(kStateImageBk, state, image);
  if (IsAutoSized(this))
    ArrangeFromAncestor();
  else
    Invalidate();
}

void Control::SetForeStateImage(int state, const std::wstring& image) {
  if (state == kControlStateHot)
    animation_set_.SetFadeHot(true);
  state_images_.SetImageString(kStateImageFore, state, image);
  Invalidate();
}

void Control::SetBkImage(const std::wstring& image) {
  // Any running frame animation stops before the image string changes.
  StopGif();
  bk_image_.SetImageString(image);
  if (IsAutoSized(this))
    ArrangeFromAncestor();
  else
    Invalidate();
}

Image* Control::GetBkImage() {
  // A background image with a file wins over the state images.
  if (!bk_image_.file.empty())
    return &bk_image_;
  return state_images_.GetImage(kStateImageBk);
}

void Control::SetBorderSize(int size) {
  if (size == border_size_)
    return;
  border_size_ = size;
  Invalidate();
}

void Control::SetSideBorderSizes(const RECT& sizes) {
  side_border_sizes_ = sizes;
  Invalidate();
}

void Control::SetBorderRound(SIZE round) {
  border_round_ = round;
  Invalidate();
}

void Control::SetAlpha(int alpha) {
  alpha_ = alpha;
  Invalidate();
}

void Control::SetHotAlpha(int alpha) {
  hot_alpha_ = alpha;
  Invalidate();
}

void Control::SetRenderOffset(POINT offset) {
  render_offset_ = offset;
  Invalidate();
}

void Control::SetRenderOffsetX(int x) {
  render_offset_.x = x;
  Invalidate();
}

void Control::SetRenderOffsetY(int y) {
  render_offset_.y = y;
  Invalidate();
}

void Control::SetState(int state) {
  // Sets the state as given, with none of the enabled checks the mouse handlers make.
  state_ = state;
  Invalidate();
}

bool Control::HasHotAnimation() const {
  // A hot player exists only after SetFadeHot(true), which the hot colour and image setters call.
  return animation_set_.GetAnimationPlayer(kAnimationHot) != nullptr;
}

}  // namespace ui
