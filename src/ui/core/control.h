#ifndef UI_CORE_CONTROL_H_
#define UI_CORE_CONTROL_H_

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/callback/weak_callback.h"
#include "ui/animation/animation_set.h"
#include "ui/core/control_traits.h"
#include "ui/core/event_types.h"
#include "ui/core/image.h"
#include "ui/core/placeholder.h"
#include "ui/core/state_image.h"

namespace ui {

class Box;
class Window;

using EventCallbackList = std::vector<EventCallback>;
using EventMap = std::map<EventType, EventCallbackList>;

// Calls the listeners in order; the first that returns false ends the call with false. An empty
// listener is a programming error and throws std::bad_function_call.
bool InvokeEventCallbacks(const EventCallbackList& callbacks, EventArgs* event);

// A search procedure over the control tree: the first non-null result ends the search.
using FindControlProc = std::function<Control*(Control* control, void* data)>;

enum FindControlFlags : UINT {
  kFindVisible = 0x00000001,
  kFindEnabled = 0x00000002,
  kFindHitTest = 0x00000004,  // data is a POINT*; the control must take the mouse there
  kFindTopFirst = 0x00000008,  // children from the last to the first
  kFindMeFirst = 0x80000000,   // a box before its children
};

enum CursorType : int {
  kCursorArrow = 0,
  kCursorHand = 1,
  kCursorIBeam = 2,
};

// Opaque data an application attaches to a control; the control owns it.
class UserDataBase {
 public:
  virtual ~UserDataBase() = default;
};

// Every visible, interactive element: colours, images, borders, tooltip, input rules, listener
// maps and the markup attributes every skin element accepts.
class Control : public PlaceHolder, public AnimationOwner {
 public:
  Control();
  ~Control() override;

  // PlaceHolder.
  SIZE EstimateSize(SIZE available) override;
  RECT GetPos(bool contain_shadow = true) const override;
  void SetPos(const RECT& rect) override;

  // The control as a box, or null: lets the core reach a container without a cast.
  virtual Box* AsBox() { return nullptr; }
  virtual const Box* AsBox() const { return nullptr; }
  virtual int GetCursorType() const { return cursor_type_; }
  // Buttons send their click here.
  virtual void Activate() {}
  virtual bool CanActivate() const { return IsVisible() && IsEnabled(); }
  // The background image, else the first normal-kind state image with a file, else null.
  virtual Image* GetBkImage();
  virtual RECT GetMargin() const { return margin_; }
  virtual void SetMargin(const RECT& margin);
  virtual std::wstring GetToolTipText() const;
  virtual std::string GetUTF8ToolTipText() const;
  virtual void SetToolTipText(const std::wstring& text);
  virtual void SetUTF8ToolTipText(const std::string& text);
  virtual void SetToolTipTextId(const std::wstring& id);
  virtual void SetUTF8ToolTipTextId(const std::string& id);
  virtual void SetToolTipWidth(int width) { tooltip_width_ = width; }
  virtual int GetToolTipWidth() const { return tooltip_width_; }
  virtual bool IsContextMenuEnabled() const { return context_menu_enabled_; }
  virtual void SetContextMenuEnabled(bool enabled) { context_menu_enabled_ = enabled; }
  virtual std::wstring GetDataId() const { return data_id_; }
  virtual std::string GetUTF8DataId() const;
  virtual void SetDataId(const std::wstring& id) { data_id_ = id; }
  virtual void SetUTF8DataId(const std::string& id);
  virtual UserDataBase* GetUserData() const { return user_data_.get(); }
  // Takes ownership; the previous data is deleted.
  virtual void SetUserData(UserDataBase* data) { user_data_.reset(data); }
  // Shows with the show animations or hides after playing them backwards.
  virtual void SetVisibleAnimated(bool visible);
  virtual void SetVisibleByParent(bool visible);
  virtual bool IsEnabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  virtual bool IsMouseEnabled() const { return mouse_enabled_; }
  virtual void SetMouseEnabled(bool enabled) { mouse_enabled_ = enabled; }
  virtual bool IsKeyboardEnabled() const { return keyboard_enabled_; }
  virtual void SetKeyboardEnabled(bool enabled) { keyboard_enabled_ = enabled; }
  virtual bool IsFocused() const { return focused_; }
  virtual void SetFocus();
  virtual bool IsMouseDown() const { return mouse_down_; }
  virtual void SetMouseDown(bool down) { mouse_down_ = down; }
  virtual Control* FindControl(const FindControlProc& proc, void* data, UINT flags,
                               POINT scroll_offset = POINT{0, 0});

  // Entry of every event sent to the control: listeners, then the default handling.
  virtual bool DispatchEvent(EventArgs* event);
  // Default handling; what it does not consume climbs to the parent.
  virtual void HandleEvent(EventArgs* event);
  virtual bool MouseEnter(EventArgs* event);
  virtual bool MouseLeave(EventArgs* event);
  virtual bool ButtonDown(EventArgs* event);
  virtual bool ButtonUp(EventArgs* event);

  virtual void SetAttribute(const std::wstring& name, const std::wstring& value);
  // (0, 0) here; labels measure their text. May set |reestimate| again.
  virtual SIZE EstimateTextSize(SIZE available, bool& reestimate);

  // Painting: the layers in order.
  virtual void Paint(HDC dc, const RECT& paint);
  virtual void PaintBkColor(HDC dc);
  virtual void PaintBkImage(HDC dc);
  virtual void PaintStateColor(HDC dc);
  virtual void PaintStateImage(HDC dc);
  virtual void PaintText(HDC /*dc*/) {}
  virtual void PaintBorder(HDC dc);

  // Own visibility; nothing when unchanged.
  virtual void SetVisible(bool visible = true);
  virtual void LoadImagesAsync();
  virtual void ReleaseImages();

  // Entry used by parents and the window: whole-control alpha, rounded clip, render offset.
  void AlphaPaint(HDC dc, const RECT& paint);
  // Draws |image| into the control; |modify| overrides attributes for this call; |fade| -1 takes
  // the image's own. False when there is nothing to draw.
  bool DrawImage(HDC dc, Image& image, const std::wstring& modify = std::wstring(),
                 int fade = -1);
  // Makes sure the record holds its decoded picture.
  void GetImage(Image& image);
  // Full path of an image file name: relative names start at the resource root plus the
  // window's skin folder.
  std::wstring GetImageFullPath(const std::wstring& file) const;

  // Background animation of multi-frame images.
  void PlayGif();
  void StopGif();

  // Listeners added by program code.
  void AttachEvent(EventType type, const EventCallback& callback);
  void AttachAllEvents(const EventCallback& callback) { AttachEvent(EventType::All, callback); }
  void AttachClick(const EventCallback& callback) { AttachEvent(EventType::Click, callback); }
  void AttachSelect(const EventCallback& callback) { AttachEvent(EventType::Select, callback); }
  void AttachUnselect(const EventCallback& callback) {
    AttachEvent(EventType::Unselect, callback);
  }
  void AttachTextChange(const EventCallback& callback) {
    AttachEvent(EventType::TextChange, callback);
  }
  // Listeners bound by the skin builder from "Event" elements.
  void AttachMarkupEvent(EventType type, const EventCallback& callback);

  // Builds an event record (key state of now, the window's last mouse point) and dispatches it
  // to this control. The control must belong to a window.
  void SendEvent(EventType type, WPARAM wparam = 0, LPARAM lparam = 0, WCHAR key = 0);
  // Has the window send an event to this control (sender = this, the window's last mouse point,
  // no key data). False when the control has no window.
  bool SendWindowEvent(EventType type, WPARAM wparam = 0, LPARAM lparam = 0);

  // Markup helpers.
  void SetClass(const std::wstring& classes);
  void ApplyAttributeList(const std::wstring& list);
  // The handler of markup event elements: applies |list| to the receiver; always true.
  bool OnApplyAttributeList(const std::wstring& receiver, const std::wstring& list,
                            EventArgs* event);

  // Colours, images, borders.
  const std::wstring& GetBkColor() const { return bk_color_; }
  void SetBkColor(const std::wstring& color);
  const std::wstring& GetBorderColor() const { return border_color_; }
  void SetBorderColor(const std::wstring& color);
  std::wstring GetStateColor(int state) const { return state_colors_.GetColor(state); }
  void SetStateColor(int state, const std::wstring& color);
  std::wstring GetStateImage(int state) { return state_images_.GetImageString(kStateImageBk, state); }
  void SetStateImage(int state, const std::wstring& image);
  void SetForeStateImage(int state, const std::wstring& image);
  const std::wstring& GetBkImageString() const { return bk_image_.image_string; }
  void SetBkImage(const std::wstring& image);
  Image& GetBkImageRecord() { return bk_image_; }
  int GetBorderSize() const { return border_size_; }
  void SetBorderSize(int size);
  RECT GetSideBorderSizes() const { return side_border_sizes_; }
  void SetSideBorderSizes(const RECT& sizes);
  SIZE GetBorderRound() const { return border_round_; }
  void SetBorderRound(SIZE round);

  int GetAlpha() const { return alpha_; }
  void SetAlpha(int alpha);
  int GetHotAlpha() const { return hot_alpha_; }
  void SetHotAlpha(int alpha);
  POINT GetRenderOffset() const { return render_offset_; }
  void SetRenderOffset(POINT offset);
  void SetRenderOffsetX(int x);
  void SetRenderOffsetY(int y);

  int GetState() const { return state_; }
  void SetState(int state);
  void SetCursorType(int type) { cursor_type_ = type; }
  bool IsNoFocus() const { return no_focus_; }
  void SetNoFocus() { no_focus_ = true; }
  bool IsClip() const { return clip_; }
  void SetClip(bool clip) { clip_ = clip; }
  bool IsGifAutoPlay() const { return gif_autoplay_; }
  const RECT& GetPaintRect() const { return paint_rect_; }

  AnimationSet& GetAnimationSet() { return animation_set_; }
  StateImageSet& GetStateImageSet() { return state_images_; }
  StateColorSet& GetStateColorSet() { return state_colors_; }

  // AnimationOwner.
  std::weak_ptr<velt::WeakFlag> GetAnimationWeakFlag() override { return GetWeakFlag(); }
  SIZE EstimateAnimationSize() override { return EstimateSize(SIZE{999999, 999999}); }
  void SetAnimationAlpha(int alpha) override { SetAlpha(alpha); }
  void SetAnimationHotAlpha(int alpha) override { SetHotAlpha(alpha); }
  void SetAnimationWidth(int width) override { SetFixedWidth(width, true); }
  void SetAnimationHeight(int height) override { SetFixedHeight(height); }
  void SetAnimationOffsetX(int x) override { SetRenderOffsetX(x); }
  void SetAnimationOffsetY(int y) override { SetRenderOffsetY(y); }
  void SetAnimationVisible(bool visible) override { SetVisible(visible); }

  // True while the fade-hot animation is switched on.
  bool HasHotAnimation() const;

  // Whether the control asked for |trait| (see ControlTrait).
  bool HasTrait(ControlTrait trait) const { return HasAnyOf(traits_, trait); }
  ControlTrait GetTraits() const { return traits_; }

 protected:
  // Runs the listener list of |type| in |map| when there is one; false when one returned false.
  // Stops after the listener that destroyed the owner (|alive| expired).
  static bool RunListeners(const EventMap& map, EventType type, EventArgs* event, bool* ran,
                           const std::weak_ptr<velt::WeakFlag>& alive);
  // For constructors: what this control needs of its window.
  void SetTrait(ControlTrait trait, bool on = true) {
    const uint32_t bits = static_cast<uint32_t>(trait);
    traits_ = static_cast<ControlTrait>(on ? static_cast<uint32_t>(traits_) | bits
                                           : static_cast<uint32_t>(traits_) & ~bits);
  }
  // Hands the event to the parent's dispatch when there is a parent.
  void PassUp(EventArgs* event);
  // After SetVisible changed the own flag (and the control survived losing the focus): lays the
  // tree out again when what shows changed and stops a hidden control's animation.
  virtual void OnVisibleChanged(bool was_visible);
  // Takes the window's focus off this control when it has it. False when a "killfocus" listener
  // destroyed the control meanwhile: the caller must not touch it then.
  bool ReleaseWindowFocus();

  // The markup attribute table (control_markup.cc).
  using AttributeSetter = std::function<void(Control& control, const std::wstring& value)>;
  using AttributeSetterMap = std::unordered_map<std::wstring, AttributeSetter>;
  static const AttributeSetterMap& AttributeSetters();
  static AttributeSetterMap BasicAttributeSetters();
  static void AddStateAttributeSetters(AttributeSetterMap* map);
  static void AddAnimationAttributeSetters(AttributeSetterMap* map);
  void SetStateAttribute(const std::wstring& value);
  void SetBorderSizeAttribute(const std::wstring& value);
  void SetSideBorderAttribute(LONG RECT::*side, const std::wstring& value);
  void OnBkImageLoaded(const std::wstring& path, std::shared_ptr<ImageInfo> info);

  ControlTrait traits_ = ControlTrait::kNone;
  EventMap markup_events_;
  EventMap events_;
  std::unique_ptr<UserDataBase> user_data_;
  bool context_menu_enabled_ = false;
  bool enabled_ = true;
  bool mouse_enabled_ = true;
  bool keyboard_enabled_ = true;
  bool focused_ = false;
  bool mouse_down_ = false;
  bool pos_event_guard_ = false;
  bool no_focus_ = false;
  bool gif_autoplay_ = true;
  bool clip_ = false;
  SIZE estimated_size_ = {0, 0};
  POINT render_offset_ = {0, 0};
  SIZE border_round_ = {0, 0};
  RECT margin_ = {0, 0, 0, 0};
  RECT paint_rect_ = {0, 0, 0, 0};
  RECT side_border_sizes_ = {0, 0, 0, 0};
  int cursor_type_ = kCursorArrow;
  int state_ = kControlStateNormal;
  int border_size_ = 0;
  int tooltip_width_ = 300;
  int alpha_ = 255;
  int hot_alpha_ = 0;
  std::wstring tooltip_text_;
  std::wstring tooltip_text_id_;
  std::wstring data_id_;
  std::wstring bk_color_;
  StateColorSet state_colors_;
  std::wstring border_color_;
  velt::WeakCallbackFlag gif_timer_flag_;
  AnimationSet animation_set_;
  StateImageSet state_images_;
  Image bk_image_;
  velt::WeakCallbackFlag image_load_flag_;
};

}  // namespace ui

#endif  // UI_CORE_CONTROL_H_
