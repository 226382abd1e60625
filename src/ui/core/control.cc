#include "ui/core/control.h"

#include <shlwapi.h>

#include <algorithm>

#include "base/message_loop/message_loop.h"
#include "base/message_loop/message_loop_proxy.h"
#include "base/thread/thread_registry.h"
#include "base/util/string_util.h"
#include "ui/core/box.h"
#include "ui/core/global_resources.h"
#include "ui/core/multi_language.h"
#include "ui/core/window.h"
#include "ui/utils/timer_manager.h"
#include "ui/utils/ui_string_util.h"

namespace ui {

namespace {

// The thread that decodes background images when a program registers one.
constexpr int kImageThreadId = 3;

bool IsMouseEventType(EventType type) {
  const int value = static_cast<int>(type);
  return value >= static_cast<int>(EventType::MouseMove) &&
         value <= static_cast<int>(EventType::ScrollWheel);
}

bool IsAutoSized(const PlaceHolder* element) {
  return element->GetFixedWidth() == kSizeAuto || element->GetFixedHeight() == kSizeAuto;
}

// "stretch" -1, "auto" -2, else the leading number.
int ParseSizeValue(const std::wstring& value) {
  if (value == L"stretch")
    return kSizeStretch;
  if (value == L"auto")
    return kSizeAuto;
  return _wtoi(value.c_str());
}

RECT ReadRect(const std::wstring& value) {
  int values[4] = {0, 0, 0, 0};
  ReadNumberList(value.c_str(), values, 4);
  return RECT{values[0], values[1], values[2], values[3]};
}

POINT ReadPoint(const std::wstring& value) {
  int values[2] = {0, 0};
  ReadNumberList(value.c_str(), values, 2);
  return POINT{values[0], values[1]};
}

// Index of a state word, -1 when it is none.
int StateFromPrefix(const std::wstring& name, const std::wstring& prefix,
                    const std::wstring& suffix) {
  static const wchar_t* const kStates[] = {L"normal", L"hot", L"pushed", L"disabled"};
  for (int state = 0; state < 4; ++state) {
    if (name == prefix + kStates[state] + suffix)
      return state;
  }
  return -1;
}

// The interval of one GIF frame: very short delays play at 100 ms, short ones at 50 ms.
UINT GifFrameInterval(const ImageInfo& info, int frame) {
  const int ms = info.GetFrameDelayMs(frame);
  if (ms < 30)
    return 100;
  if (ms < 50)
    return 50;
  return static_cast<UINT>(ms);
}

bool IsInSubtree(const Control* ancestor, const Control* control) {
  for (const Control* item = control; item; item = item->GetParent()) {
    if (item == ancestor)
      return true;
  }
  return false;
}

}  // namespace

bool InvokeEventCallbacks(const EventCallbackList& callbacks, EventArgs* event) {
  for (const EventCallback& callback : callbacks) {
    if (!callback(event))  // an empty slot throws std::bad_function_call
      return false;
  }
  return true;
}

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
  if (fixed_width_ != kSizeAuto && fixed_height_ != kSizeAuto)
    return SIZE{fixed_width_, fixed_height_};
  if (!reestimate_)
    return estimated_size_;
  SIZE size = {fixed_width_, fixed_height_};
  if (Image* image = GetBkImage()) {
    if (ImageAttribute::IsRectSet(image->dest)) {
      SetFixedWidth(image->dest.right - image->dest.left, true);
      SetFixedHeight(image->dest.bottom - image->dest.top);
      return SIZE{fixed_width_, fixed_height_};
    }
    GetImage(*image);
    if (image->image_info) {
      if (fixed_width_ == kSizeAuto)
        size.cx = image->image_info->width;
      if (fixed_height_ == kSizeAuto)
        size.cy = image->image_info->height;
    }
  }
  reestimate_ = false;
  const SIZE text = EstimateTextSize(available, reestimate_);
  if (fixed_width_ == kSizeAuto)
    size.cx = std::max(size.cx, text.cx);
  if (fixed_height_ == kSizeAuto)
    size.cy = std::max(size.cy, text.cy);
  estimated_size_ = size;
  return size;
}

SIZE Control::EstimateTextSize(SIZE /*available*/, bool& /*reestimate*/) {
  return SIZE{0, 0};
}

RECT Control::GetPos(bool contain_shadow) const {
  RECT rect = rect_;
  if (!contain_shadow && window_) {
    const RECT corner = window_->GetShadowCorner();
    ::OffsetRect(&rect, -corner.left, -corner.top);
  }
  return rect;
}

void Control::SetPos(const RECT& rect) {
  RECT new_rect = rect;
  new_rect.right = std::max(new_rect.right, new_rect.left);
  new_rect.bottom = std::max(new_rect.bottom, new_rect.top);
  RECT old_rect = rect_;
  if (::IsRectEmpty(&old_rect))
    old_rect = new_rect;
  rect_ = new_rect;
  if (!window_)
    return;
  if (!pos_event_guard_) {
    auto alive = GetWeakFlag();
    pos_event_guard_ = true;
    EventArgs event;
    event.type = EventType::PosChange;
    event.sender = this;
    event.mouse_point = window_->GetLastMousePos();
    event.timestamp = ::GetTickCount();
    DispatchEvent(&event);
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
  margin_ = margin;
  ArrangeFromAncestor();
}

// ---------------------------------------------------------------------------------------------
// Tooltip, data, user data

std::wstring Control::GetToolTipText() const {
  if (!tooltip_text_.empty())
    return tooltip_text_;
  return MutiLanSupport::GetInstance()->GetString(tooltip_text_id_);
}

std::string Control::GetUTF8ToolTipText() const {
  return velt::UTF16ToUTF8(GetToolTipText());
}

void Control::SetToolTipText(const std::wstring& text) {
  std::wstring value = text;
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
  const bool was_visible = IsVisible();
  visible_ = visible;
  focused_ = false;
  if (!visible && window_ && window_->GetFocus() == this) {
    auto alive = GetWeakFlag();
    window_->SetFocus(nullptr);  // its "killfocus" listeners may destroy this control
    if (alive.expired())
      return;
  }
  if (IsVisible() != was_visible)
    ArrangeFromAncestor();
  if (!IsVisible())
    StopGif();
}

void Control::SetVisibleByParent(bool visible) {
  parent_visible_ = visible;
  if (!visible && window_ && window_->GetFocus() == this) {
    auto alive = GetWeakFlag();
    window_->SetFocus(nullptr);
    if (alive.expired())
      return;
  }
  if (!IsVisible())
    StopGif();
}

void Control::SetEnabled(bool enabled) {
  if (enabled_ == enabled)
    return;
  enabled_ = enabled;
  if (enabled) {
    state_ = kControlStateNormal;
    hot_alpha_ = 0;
  } else {
    state_ = kControlStateDisabled;
  }
  Invalidate();
}

void Control::SetFocus() {
  if (no_focus_)
    return;
  if (window_)
    window_->SetFocus(this);
}

// ---------------------------------------------------------------------------------------------
// Search

Control* Control::FindControl(const FindControlProc& proc, void* data, UINT flags,
                              POINT /*scroll_offset*/) {
  if ((flags & kFindVisible) && !IsVisible())
    return nullptr;
  if ((flags & kFindEnabled) && !IsEnabled())
    return nullptr;
  if (flags & kFindHitTest) {
    if (!mouse_enabled_ || !data || !::PtInRect(&rect_, *static_cast<POINT*>(data)))
      return nullptr;
  }
  return proc(this, data);
}

// ---------------------------------------------------------------------------------------------
// Events

void Control::AttachEvent(EventType type, const EventCallback& callback) {
  events_[type].push_back(callback);
}

void Control::AttachMarkupEvent(EventType type, const EventCallback& callback) {
  markup_events_[type].push_back(callback);
}

bool Control::RunListeners(const EventMap& map, EventType type, EventArgs* event, bool* ran,
                           const std::weak_ptr<velt::WeakFlag>& alive) {
  const auto it = map.find(type);
  if (it == map.end())
    return true;
  if (ran)
    *ran = true;
  // A copy: a listener may attach more listeners or destroy the owner of the map, and once the
  // owner is gone no listener of it may run any more.
  const EventCallbackList callbacks = it->second;
  for (const EventCallback& callback : callbacks) {
    if (!callback(event))  // an empty slot throws std::bad_function_call
      return false;
    if (alive.expired())
      return true;
  }
  return true;
}

bool Control::DispatchEvent(EventArgs* event) {
  if (IsRawEvent(event->type) || event->sender != this) {
    HandleEvent(event);
    return true;
  }
  auto alive = GetWeakFlag();
  bool result = true;
  bool ran = false;
  bool list_result = RunListeners(events_, event->type, event, &ran, alive);
  if (alive.expired())
    return false;
  if (ran)
    result = list_result;
  ran = false;
  list_result = RunListeners(events_, EventType::All, event, &ran, alive);
  if (alive.expired())
    return false;
  if (ran)
    result = list_result;
  if (!result)
    return false;
  ran = false;
  list_result = RunListeners(markup_events_, event->type, event, &ran, alive);
  if (alive.expired())
    return false;
  if (ran)
    result = list_result;
  ran = false;
  list_result = RunListeners(markup_events_, EventType::All, event, &ran, alive);
  if (alive.expired())
    return false;
  if (ran)
    result = list_result;
  if (result)
    HandleEvent(event);
  return result;
}

void Control::PassUp(EventArgs* event) {
  if (parent_)
    parent_->DispatchEvent(event);
}

void Control::HandleEvent(EventArgs* event) {
  const EventType type = event->type;
  if (!mouse_enabled_ && IsMouseEventType(type)) {
    PassUp(event);
    return;
  }
  switch (type) {
    case EventType::SetCursor: {
      const wchar_t* cursor = nullptr;
      if (cursor_type_ == kCursorHand)
        cursor = IsEnabled() ? IDC_HAND : IDC_ARROW;
      else if (cursor_type_ == kCursorArrow)
        cursor = IDC_ARROW;
      else if (cursor_type_ == kCursorIBeam)
        cursor = IDC_IBEAM;
      if (!cursor) {
        PassUp(event);
        return;
      }
      ::SetCursor(::LoadCursorW(nullptr, cursor));
      return;
    }
    case EventType::FocusIn:
    case EventType::FocusOut:
      focused_ = type == EventType::FocusIn;
      Invalidate();
      PassUp(event);
      return;
    case EventType::RawContextMenu:
      if (IsEnabled() && context_menu_enabled_) {
        SendWindowEvent(EventType::Menu, event->wparam, event->lparam);
        return;
      }
      PassUp(event);
      return;
    case EventType::MouseEnter:
      if (event->sender != this && window_) {
        Control* hover = window_->GetHoverControl();
        if (!hover || !IsInSubtree(this, hover))
          return;
      }
      MouseEnter(event);
      PassUp(event);
      return;
    case EventType::MouseLeave:
      if (event->sender != this && window_) {
        Control* hover = window_->GetHoverControl();
        if (hover && IsInSubtree(this, hover))
          return;  // the mouse is still inside
      }
      MouseLeave(event);
      PassUp(event);
      return;
    case EventType::ButtonDown:
    case EventType::RawDoubleClick:
      ButtonDown(event);
      return;
    case EventType::ButtonUp:
      ButtonUp(event);
      return;
    default:
      PassUp(event);
      return;
  }
}

bool Control::MouseEnter(EventArgs* /*event*/) {
  if (!IsEnabled() || state_ != kControlStateNormal)
    return false;
  state_ = kControlStateHot;
  if (AnimationPlayer* player = animation_set_.GetAnimationPlayer(kAnimationHot))
    player->Continue();
  Invalidate();
  return true;
}

bool Control::MouseLeave(EventArgs* /*event*/) {
  if (!IsEnabled() || state_ != kControlStateHot)
    return false;
  state_ = kControlStateNormal;
  if (AnimationPlayer* player = animation_set_.GetAnimationPlayer(kAnimationHot))
    player->Reverse();
  Invalidate();
  return true;
}

bool Control::ButtonDown(EventArgs* /*event*/) {
  if (!IsEnabled())
    return false;
  state_ = kControlStatePushed;
  mouse_down_ = true;
  Invalidate();
  return true;
}

bool Control::ButtonUp(EventArgs* event) {
  if (!mouse_down_)
    return false;
  mouse_down_ = false;
  Invalidate();
  POINT point = event->mouse_point;
  const POINT offset = GetScrollOffset();
  point.x += offset.x;
  point.y += offset.y;
  if (::PtInRect(&rect_, point)) {
    state_ = kControlStateHot;
    hot_alpha_ = 255;
    Activate();  // may destroy this control
    return true;
  }
  state_ = kControlStateNormal;
  hot_alpha_ = 0;
  return false;
}

void Control::SendEvent(EventType type, WPARAM wparam, LPARAM lparam, WCHAR key) {
  EventArgs event;
  event.type = type;
  event.sender = this;
  event.timestamp = ::GetTickCount();
  if (window_)
    event.mouse_point = window_->GetLastMousePos();
  event.key = key;
  event.key_state = CurrentKeyState();
  event.wparam = wparam;
  event.lparam = lparam;
  DispatchEvent(&event);
}

bool Control::SendWindowEvent(EventType type, WPARAM wparam, LPARAM lparam) {
  if (!window_)
    return false;
  return window_->SendEventToControl(this, type, wparam, lparam);
}

// ---------------------------------------------------------------------------------------------
// Markup

void Control::SetClass(const std::wstring& classes) {
  for (const std::wstring& name : SplitString(classes, L" ")) {
    std::wstring list = GlobalResources::GetClassAttributes(name);
    if (list.empty() && window_)
      list = window_->GetClassAttributes(name);
    if (!list.empty())
      ApplyAttributeList(list);
  }
}

void Control::ApplyAttributeList(const std::wstring& list) {
  const size_t length = list.size();
  size_t pos = 0;
  while (pos < length) {
    const size_t equals = list.find(L'=', pos);
    if (equals == std::wstring::npos || equals + 1 >= length || list[equals + 1] != L'"')
      return;
    const size_t value_start = equals + 2;
    const size_t value_end = list.find(L'"', value_start);
    if (value_end == std::wstring::npos)
      return;
    SetAttribute(list.substr(pos, equals - pos),
                 list.substr(value_start, value_end - value_start));
    pos = value_end + 1;
    if (pos >= length || list[pos] != L' ' || pos == length - 1)
      return;
    ++pos;
  }
}

bool Control::OnApplyAttributeList(const std::wstring& receiver, const std::wstring& list,
                                   EventArgs* /*event*/) {
  Control* target = nullptr;
  if (receiver.compare(0, 2, L".\\") == 0 || receiver.compare(0, 2, L"./") == 0) {
    std::wstring name = receiver.substr(2);
    target = FindControl(
        [](Control* control, void* data) -> Control* {
          return control->GetName() == *static_cast<std::wstring*>(data) ? control : nullptr;
        },
        &name, 0);
  } else if (window_) {
    target = window_->FindControl(receiver);
  }
  if (target)
    target->ApplyAttributeList(list);
  return true;
}

void Control::SetAttribute(const std::wstring& name, const std::wstring& value) {
  int state = -1;
  if (name == L"class") {
    SetClass(value);
  } else if (name == L"halign") {
    if (value == L"left")
      horizontal_alignment_ = 0;
    else if (value == L"center")
      horizontal_alignment_ = 1;
    else if (value == L"right")
      horizontal_alignment_ = 2;
  } else if (name == L"valign") {
    if (value == L"top")
      vertical_alignment_ = 0;
    else if (value == L"center")
      vertical_alignment_ = 1;
    else if (value == L"bottom")
      vertical_alignment_ = 2;
  } else if (name == L"margin") {
    SetMargin(ReadRect(value));
  } else if (name == L"bkcolor" || name == L"bkcolor1") {
    size_t start = 0;
    while (start < value.size() && value[start] <= L' ')
      ++start;
    SetBkColor(value.substr(start));
  } else if ((state = StateFromPrefix(name, L"", L"color")) >= 0) {
    SetStateColor(state, value);
  } else if (name == L"bordercolor") {
    SetBorderColor(value);
  } else if (name == L"bordersize") {
    if (value.find(L',') != std::wstring::npos) {
      SetSideBorderSizes(ReadRect(value));
    } else {
      SetBorderSize(_wtoi(value.c_str()));
      side_border_sizes_ = RECT{0, 0, 0, 0};
      Invalidate();
    }
  } else if (name == L"leftbordersize") {
    side_border_sizes_.left = _wtoi(value.c_str());
    Invalidate();
  } else if (name == L"topbordersize") {
    side_border_sizes_.top = _wtoi(value.c_str());
    Invalidate();
  } else if (name == L"rightbordersize") {
    side_border_sizes_.right = _wtoi(value.c_str());
    Invalidate();
  } else if (name == L"bottombordersize") {
    side_border_sizes_.bottom = _wtoi(value.c_str());
    Invalidate();
  } else if (name == L"borderround") {
    const POINT round = ReadPoint(value);
    SetBorderRound(SIZE{round.x, round.y});
  } else if (name == L"width") {
    SetFixedWidth(ParseSizeValue(value), true);
  } else if (name == L"height") {
    SetFixedHeight(ParseSizeValue(value));
  } else if (name == L"maxwidth") {
    SetMaxWidth(ParseSizeValue(value));
  } else if (name == L"maxheight") {
    SetMaxHeight(ParseSizeValue(value));
  } else if (name == L"bkimage") {
    SetBkImage(value);
  } else if (name == L"minwidth") {
    SetMinWidth(_wtoi(value.c_str()));
  } else if (name == L"minheight") {
    SetMinHeight(_wtoi(value.c_str()));
  } else if (name == L"name") {
    SetName(value);
  } else if (name == L"tooltiptext" || name == L"tooltip") {
    // The installer's and uninstaller's skins name it "tooltip".
    SetToolTipText(value);
  } else if (name == L"tooltiptextid") {
    SetToolTipTextId(value);
  } else if (name == L"dataid") {
    SetDataId(value);
  } else if (name == L"enabled") {
    SetEnabled(value == L"true");
  } else if (name == L"mouse") {
    SetMouseEnabled(value == L"true");
  } else if (name == L"keyboard") {
    SetKeyboardEnabled(value == L"true");
  } else if (name == L"visible") {
    SetVisible(value == L"true");
  } else if (name == L"fadevisible") {
    SetVisibleAnimated(value == L"true");
  } else if (name == L"float") {
    SetFloat(value == L"true");
  } else if (name == L"menu") {
    SetContextMenuEnabled(value == L"true");
  } else if (name == L"nofocus") {
    SetNoFocus();
  } else if (name == L"alpha") {
    SetAlpha(_wtoi(value.c_str()));
  } else if (name == L"state") {
    if (value == L"normal") {
      state_ = kControlStateNormal;
      hot_alpha_ = 0;
    } else if (value == L"hot") {
      state_ = kControlStateHot;
      hot_alpha_ = 255;
    } else if (value == L"pushed") {
      state_ = kControlStatePushed;
    } else if (value == L"disabled") {
      state_ = kControlStateDisabled;
    } else {
      return;
    }
    Invalidate();
  } else if (name == L"cursortype") {
    if (value == L"arrow")
      cursor_type_ = kCursorArrow;
    else if (value == L"hand")
      cursor_type_ = kCursorHand;
    else if (value == L"ibeam")
      cursor_type_ = kCursorIBeam;
  } else if ((state = StateFromPrefix(name, L"", L"image")) >= 0) {
    SetStateImage(state, value);
  } else if ((state = StateFromPrefix(name, L"fore", L"image")) >= 0) {
    SetForeStateImage(state, value);
  } else if (name == L"renderoffset") {
    SetRenderOffset(ReadPoint(value));
  } else if (name == L"fadealpha") {
    animation_set_.SetFadeAlpha(value == L"true");
  } else if (name == L"fadehot") {
    animation_set_.SetFadeHot(value == L"true");
  } else if (name == L"fadewidth") {
    animation_set_.SetFadeWidth(value == L"true");
  } else if (name == L"fadeheight") {
    animation_set_.SetFadeHeight(value == L"true");
  } else if (name == L"fadeinoutxfromleft") {
    animation_set_.SetFadeInOutX(value == L"true", false);
  } else if (name == L"fadeinoutxfromright") {
    animation_set_.SetFadeInOutX(value == L"true", true);
  } else if (name == L"fadeinoutyfromtop") {
    animation_set_.SetFadeInOutY(value == L"true", false);
  } else if (name == L"fadeinoutyfrombottom") {
    animation_set_.SetFadeInOutY(value == L"true", true);
  }
  // Any other name is not a control attribute and is ignored.
}

// ---------------------------------------------------------------------------------------------
// Colours, images, borders and looks

void Control::SetBkColor(const std::wstring& color) {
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
  StopGif();
  bk_image_.SetImageString(image);
  if (IsAutoSized(this))
    ArrangeFromAncestor();
  else
    Invalidate();
}

Image* Control::GetBkImage() {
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
  state_ = state;
  Invalidate();
}

bool Control::HasHotAnimation() const {
  return animation_set_.GetAnimationPlayer(kAnimationHot) != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Images

std::wstring Control::GetImageFullPath(const std::wstring& file) const {
  std::wstring path = file;
  if (::PathIsRelativeW(file.c_str())) {
    path = GlobalResources::GetResourcePath();
    if (window_)
      path += window_->GetResourcePath();
    path += file;
  }
  return NormalizePath(path);
}

void Control::GetImage(Image& image) {
  if (image.file.empty())
    return;
  const std::wstring path = GetImageFullPath(image.file);
  if (image.image_info && image.image_info->path == path)
    return;
  image.image_info = GlobalResources::GetImage(path);
}

void Control::PlayGif() {
  if (!bk_image_.image_info)
    return;
  const ImageInfo& info = *bk_image_.image_info;
  TimerManager* timers = TimerManager::GetInstance();
  if (!bk_image_.playing) {
    bk_image_.current_frame = 0;
    bk_image_.playing = true;
    gif_timer_flag_.Invalidate();
    timers->AddTimer(gif_timer_flag_.GetWeakFlag(), [this] { PlayGif(); },
                     GifFrameInterval(info, 0), TimerManager::kRepeatForever);
  } else {
    const UINT old_interval = GifFrameInterval(info, bk_image_.current_frame);
    const int frames = info.GetFrameCount();
    bk_image_.current_frame = frames > 0 ? (bk_image_.current_frame + 1) % frames : 0;
    const UINT new_interval = GifFrameInterval(info, bk_image_.current_frame);
    if (new_interval != old_interval) {
      gif_timer_flag_.Invalidate();
      timers->AddTimer(gif_timer_flag_.GetWeakFlag(), [this] { PlayGif(); }, new_interval,
                       TimerManager::kRepeatForever);
    }
  }
  Invalidate();
}

void Control::StopGif() {
  if (!bk_image_.image_info || bk_image_.image_info->GetFrameCount() < 2)
    return;
  bk_image_.playing = false;
  gif_timer_flag_.Invalidate();
}

void Control::LoadImagesAsync() {
  if (image_load_flag_.HasWeakFlag() || bk_image_.file.empty())
    return;
  const std::wstring path = GetImageFullPath(bk_image_.file);
  if (bk_image_.image_info && bk_image_.image_info->path == path)
    return;
  if (std::shared_ptr<ImageInfo> cached = GlobalResources::FindCachedImage(path)) {
    bk_image_.image_info = cached;
    return;
  }
  velt::RefPtr<velt::MessageLoopProxy> image_thread =
      velt::ThreadRegistry::GetLoopProxy(kImageThreadId);
  velt::MessageLoop* current = velt::MessageLoop::current();
  if (!image_thread || !current)
    return;  // decoded on the first draw instead
  velt::RefPtr<velt::MessageLoopProxy> reply_loop = current->proxy();
  auto reply = image_load_flag_.BindWeak(
      [this](const std::wstring& loaded_path, std::shared_ptr<ImageInfo> info) {
        OnBkImageLoaded(loaded_path, std::move(info));
      });
  image_thread->PostTask([path, reply, reply_loop]() {
    std::unique_ptr<ImageInfo> decoded = ImageInfo::LoadFromFile(path);
    std::shared_ptr<ImageInfo> info;
    if (decoded) {
      decoded->path = path;
      info = GlobalResources::MakeSharedImage(std::move(decoded));
    }
    reply_loop->PostTask([reply, path, info]() { reply(path, info); });
  });
}

void Control::OnBkImageLoaded(const std::wstring& path, std::shared_ptr<ImageInfo> info) {
  if (info) {
    std::shared_ptr<ImageInfo> cached = GlobalResources::FindCachedImage(path);
    bk_image_.image_info = cached ? cached : info;
  }
  image_load_flag_.Invalidate();
}

void Control::ReleaseImages() {
  image_load_flag_.Invalidate();
  gif_timer_flag_.Invalidate();
  bk_image_.current_frame = 0;
  bk_image_.playing = false;
  bk_image_.ClearCache();
}

}  // namespace ui
