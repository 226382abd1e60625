#ifndef UI_CORE_WINDOW_H_
#define UI_CORE_WINDOW_H_

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/callback/destroy_callback.h"
#include "base/callback/weak_callback.h"
#include "base/win/scoped_hdc.h"
#include "ui/core/event_types.h"
#include "ui/core/global_resources.h"
#include "ui/core/offscreen_surface.h"
#include "ui/core/shadow.h"
#include "ui/core/tooltip.h"

namespace ui {

class Box;
class Control;

using EventCallbackList = std::vector<EventCallback>;
using EventMap = std::map<EventType, EventCallbackList>;

// Sees a window's messages before the window's own handling. Setting |handled| ends the
// processing of that message (mouse moves excepted: the window still tracks the hover).
class IUIMessageFilter {
 public:
  virtual ~IUIMessageFilter() = default;
  virtual LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) = 0;
};

// One native top-level window that owns a tree of controls: message routing to the controls,
// focus, mouse capture and hover tracking, tooltips, the window-wide tables (names, option
// groups, classes), and off-screen painting with an optional per-pixel-alpha layered update.
// Its code is split by concern: creation and life span (window.cc), the control tree
// (window_controls.cc), input (window_input.cc) and painting (window_paint.cc).
//
// Threads: everything runs on the thread that created the native window. Ownership: the window
// owns its root control (and through it the tree), the controls waiting for delayed deletion,
// its paint DC, off-screen surface, tooltip and default font. Controls, filters and listeners it
// hands out or is given are not owned beyond that; a skinned window deletes itself after its
// final message (WindowImplBase), a plain one never does.
// The setup programs' build (UI_SETUP_BUILD) closes and opens without fades and lets owners
// hang destroy callbacks on a window.
class Window : public virtual velt::SupportWeakCallback
#ifdef UI_SETUP_BUILD
    , public velt::SupportDestroyCallback
#endif
{
 public:
  // Posted to delete the controls waiting in the delayed-cleanup list.
  static constexpr UINT kDelayedCleanupMessage = WM_APP + 1;
  // Child-window messages (WM_COMMAND, WM_NOTIFY, ...) are sent back to the child plus this.
  static constexpr UINT kReflectOffset = 0x2000;
  // Delay between the hide animation of Close and WM_CLOSE.
  static constexpr UINT kCloseFadeMs = 300;

  Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  // Deletes the tree and the controls still waiting for deletion; never destroys the native
  // window itself.
  ~Window() override;

  // Registers the class and creates the native window with this object as creation parameter.
  // Null on failure. Ownership on failure: when no native window was ever made (class
  // registration failed, or CreateWindowExW failed before WM_NCCREATE) the caller still owns the
  // object and deletes it; NoNativeWindowMade() tells this case right after the call. Once
  // WM_NCCREATE was seen the window's final message decides (a skinned window deletes itself),
  // so the caller must not touch the object after such a null return.
  virtual HWND Create(HWND parent, const wchar_t* window_name, DWORD style, DWORD ex_style,
                      bool layered = true, const RECT& rc = RECT{0, 0, 0, 0});
  // Closes with the root's hide animation and WM_CLOSE 300 ms later when the system can fade,
  // else posts WM_CLOSE at once. |code| travels as wParam.
  virtual void Close(UINT code = IDOK);
  virtual LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  virtual void FadeIn();
  virtual std::wstring GetWindowClassName() const;
  virtual std::wstring GetSuperClassName() const;
  virtual UINT GetClassStyle() const;
  // Runs the "windowclose" and "all" window listeners. Called after WM_NCDESTROY.
  virtual void OnFinalMessage(HWND hwnd);

  // Attaches an existing native window (no subclassing).
  void Init(HWND hwnd);
  // True when this thread's last Create returned null without any native window having been
  // made for the object: the caller then still owns it. Reads no object, so it is safe to call
  // whatever became of the window.
  static bool NoNativeWindowMade();

  // The window's own handling; |handled| false lets the caller run the previous procedure.
  LRESULT DoHandleMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  LRESULT CallPreviousWindowProc(UINT message, WPARAM wparam, LPARAM lparam);

  void CenterWindow();
  // SetWindowPos with |rc| enlarged by the shadow on every side.
  void SetPos(const RECT& rc, UINT flags, HWND insert_after = nullptr);
  void ShowWindow(bool show = true, bool take_focus = true);
  void Unsubclass();

  // Sizes are stored with the shadow's two sides added (Set*) and given back without them when
  // |with_shadow| is false.
  void SetMinInfo(int cx, int cy);
  void SetMaxInfo(int cx, int cy);
  SIZE GetMinInfo(bool with_shadow = false) const;
  SIZE GetMaxInfo(bool with_shadow = false) const;
  void SetInitSize(int cx, int cy);
  SIZE GetInitSize(bool with_shadow = false) const;
  // The fraction of the monitor's work-area height that the skin asks for ("heightpercent").
  void SetHeightPercent(double percent);
  double GetHeightPercent() const { return height_percent_; }

  const RECT& GetSizeBox() const { return size_box_; }
  void SetSizeBox(const RECT& rc) { size_box_ = rc; }
  const RECT& GetCaptionRect() const { return caption_; }
  void SetCaptionRect(const RECT& rc) { caption_ = rc; }
  const SIZE& GetRoundCorner() const { return round_corner_; }
  void SetRoundCorner(int cx, int cy) { round_corner_ = SIZE{cx, cy}; }
  const RECT& GetCustomShadowRect() const { return custom_shadow_; }
  void SetCustomShadowRect(const RECT& rc) { custom_shadow_ = rc; }
  // The window text from the language table (empty for an unknown id).
  void SetTextId(const std::wstring& id);

  // Resource (skin) folder; stored with a trailing separator when not empty.
  void SetResourcePath(const std::wstring& path);
  const std::wstring& GetResourcePath() const { return resource_path_; }

  // Window-local classes ("Class" elements inside "Window").
  void AddClass(const std::wstring& name, const std::wstring& attributes);
  std::wstring GetClassAttributes(const std::wstring& name) const;
  const std::map<std::wstring, std::wstring>& GetClassMap() const { return classes_; }
  void RemoveAllClasses() { classes_.clear(); }

  // Tree bookkeeping.
  bool AttachDialog(Control* root);
  bool InitControls(Control* control, Box* parent = nullptr);
  void ReapObjects(Control* control);
  void AddDelayedCleanup(Control* control);

  Control* FindControl(POINT pt) const;
  Control* FindControl(const std::wstring& name) const;
  // The first |count| controls of exactly |type| (typeid of the class) in search order, kept in
  // GetFoundControls; the result is the one that filled the last slot, or null.
  Control* FindSubControlByClass(Control* parent, const std::type_info& type, int count = 1);
  const std::vector<Control*>& GetFoundControls() const { return found_controls_; }

  void SetFocus(Control* control);
  void KillFocus();
  Control* GetFocus() const { return focus_; }
  Control* GetHoverControl() const { return hover_; }
  Control* GetClickControl() const { return click_; }
  Control* GetKeyControl() const { return key_control_; }
  // The tooltip window, made at the first hover over a control; null before.
  HWND GetTooltipWindow() const { return tooltip_.GetHWND(); }
  // The control owning the mouse capture after a button down (same as GetClickControl).
  bool IsCaptured() const { return mouse_captured_; }

  bool SendEventToControl(Control* control, EventType type, WPARAM wparam = 0,
                          LPARAM lparam = 0);

  bool AddOptionGroup(const std::wstring& group, Control* control);
  std::vector<Control*>* GetOptionGroup(const std::wstring& group);
  void RemoveOptionGroup(const std::wstring& group, Control* control);
  void RemoveAllOptionGroups() { option_groups_.clear(); }

  void AddMessageFilter(IUIMessageFilter* filter);
  void RemoveMessageFilter(IUIMessageFilter* filter);

  // Window-level listeners: only "windowclose" (38) and "all" (6) are ever run.
  void AttachWindowEvent(EventType type, const EventCallback& callback);
  void AttachWindowClose(const EventCallback& callback) {
    AttachWindowEvent(EventType::WindowClose, callback);
  }

  // Invalidates |rc| (client coordinates) and, for a layered window, posts WM_PAINT: the system
  // sends none to a window updated with UpdateLayeredWindow. Nothing without a tree, or while
  // the whole client already waits for its paint.
  void Invalidate(const RECT& rc);
  // Set by controls whose layout changed; the next paint arranges them.
  void SetArrange(bool arrange) { arrange_needed_ = arrange; }
  bool IsArrangeNeeded() const { return arrange_needed_; }

  HWND GetHWND() const { return hwnd_; }
  operator HWND() const { return hwnd_; }
  Control* GetRoot() const { return root_; }
  HDC GetPaintDC() const { return paint_dc_.Get(); }
  const POINT& GetLastMousePos() const { return last_mouse_pt_; }
  void SetLastMousePos(const POINT& pt) { last_mouse_pt_ = pt; }
  int GetWindowAlpha() const { return window_alpha_; }
  void SetWindowAlpha(int alpha);
  const POINT& GetRenderOffset() const { return render_offset_; }
  void SetRenderOffset(const POINT& offset);
  bool IsLayeredWindow() const { return layered_; }
  bool IsLayeredPainting() const { return layered_painting_; }
  void SetLayeredPainting(bool layered) { layered_painting_ = layered; }
  bool IsFirstLayout() const { return first_layout_; }
  Shadow* GetShadow() { return &shadow_; }
  const Shadow* GetShadow() const { return &shadow_; }
  // Shortcuts to the shadow.
  RECT GetShadowCorner() const { return shadow_.GetShadowCorner(); }
  bool IsShadowAttached() const { return shadow_.IsShadowAttached(); }
  void SetShadowAttached(bool attached) { shadow_.SetShadowAttached(attached); }

  // The default font (stock GUI font); the metrics are filled on first use with a paint DC.
  HFONT GetDefaultFont() const { return default_font_.handle.Get(); }
  const FontInfo& GetDefaultFontInfo();

  // The off-screen 32-bit bottom-up section the tree is painted into (BGRA, premultiplied),
  // and its size; null until the first paint. Tests read pixels through it.
  HDC GetOffscreenDC() const { return surface_.dc(); }
  HBITMAP GetOffscreenBitmap() const { return surface_.bitmap(); }
  const BYTE* GetOffscreenBits() const { return surface_.bits(); }
  SIZE GetOffscreenSize() const { return surface_.size(); }
  // The pixel at (x, y) of the client area as 0xAARRGGBB (premultiplied); 0 outside.
  DWORD GetOffscreenPixel(int x, int y) const { return surface_.GetPixel(x, y); }

  // Paints now (the WM_PAINT handling).
  void Paint();

  static Window* FromHWND(HWND hwnd);

 protected:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK SuperClassWndProc(HWND hwnd, UINT message, WPARAM wparam,
                                            LPARAM lparam);
  bool RegisterWindowClass();
  bool RegisterSuperClass();

  // Both window procedures: |link| says how the object is tied to its native window.
  enum class WindowLink { kUserData, kProperty };
  static LRESULT RouteMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                              WindowLink link);

  // Message handlers of DoHandleMessage (window_input.cc).
  bool RunMessageFilters(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  LRESULT HandleOwnMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  void OnSizeMessage(WPARAM wparam);
  void OnCloseMessage();
  bool OnSetCursorMessage(WPARAM wparam, LPARAM lparam);
  void OnContextMenuMessage(WPARAM wparam, LPARAM lparam);
  void OnKeyMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void OnMouseWheelMessage(WPARAM wparam, LPARAM lparam);
  void OnMouseLeaveMessage();
  void OnMouseMoveMessage(WPARAM wparam, LPARAM lparam);
  void MoveHover(Control* candidate, WPARAM wparam, LPARAM lparam);
  bool OnMouseHoverMessage(WPARAM wparam, LPARAM lparam);
  void OnButtonDownMessage(UINT message, WPARAM wparam, LPARAM lparam);
  // Ends the press that holds the mouse capture: gives the capture back and sends |type|
  // (button-up or the raw context menu) to the pressed control, which is then forgotten.
  void EndClick(EventType type, WPARAM wparam, LPARAM lparam);

  // Painting helpers (window_paint.cc).
  void InvalidateWholeClient();
  void AutoSizeToRoot(bool at_origin);
  void ArrangeTree(const RECT& client);
  void ArrangeIfNeeded(const RECT& client);
  bool MakeSurface(const RECT& client);
  RECT PaintAreaWithOffscreenEdges(RECT paint, const RECT& client,
                                   const RECT& window_rect) const;
  void PaintTree(const RECT& paint);
  void Present(HDC target, const RECT& paint, const RECT& client, const RECT& window_rect);
  bool PresentAgain();
  void RepairAlpha(const RECT& paint);
  void RepairShadowedAlpha(const RECT& paint, const RECT& content);
  void RepairCustomShadowAlpha(const RECT& paint, const RECT& content);

  void SendToControl(Control* control, EventType type, WPARAM wparam = 0, LPARAM lparam = 0,
                     WCHAR key = 0);
  Control* FindOwnControl(POINT pt) const;
  void RegisterNames(Control* tree);
  void DeleteDelayedCleanup();

  HWND hwnd_ = nullptr;
  Control* root_ = nullptr;
  EventMap window_listeners_;
  WNDPROC previous_proc_ = ::DefWindowProcW;
  bool subclassed_ = false;
  int window_alpha_ = 255;
  POINT render_offset_ = {0, 0};
  velt::ScopedGetDC paint_dc_;
  OffscreenSurface surface_;
  Tooltip tooltip_;
  Control* focus_ = nullptr;
  Control* hover_ = nullptr;
  Control* click_ = nullptr;
  Control* key_control_ = nullptr;
  POINT last_mouse_pt_ = {-1, -1};
  SIZE min_info_ = {0, 0};
  SIZE max_info_ = {0, 0};
  SIZE init_size_ = {0, 0};
  double height_percent_ = 0;
  RECT size_box_ = {0, 0, 0, 0};
  RECT custom_shadow_ = {0, 0, 0, 0};
  SIZE round_corner_ = {0, 0};
  RECT caption_ = {0, 0, 0, 0};
  bool first_layout_ = true;
  bool arrange_needed_ = false;
  bool whole_client_invalid_ = false;  // until the next paint
  bool mouse_tracking_ = false;
  bool mouse_captured_ = false;
  bool layered_ = true;
  bool layered_painting_ = false;
  std::vector<IUIMessageFilter*> message_filters_;
  std::vector<Control*> delayed_cleanup_;
  std::vector<Control*> found_controls_;
  std::map<std::wstring, Control*> name_map_;
  std::map<std::wstring, std::vector<Control*>> option_groups_;
  FontInfo default_font_;
  std::map<std::wstring, std::wstring> classes_;
  std::wstring resource_path_;
  velt::WeakCallbackFlag close_flag_;
  Shadow shadow_;

};

}  // namespace ui

#endif  // UI_CORE_WINDOW_H_
