// The screenshot tool: a borderless, top-most window over the whole virtual screen showing a
// frozen copy of it. The user drags out a selection, adjusts it with eight handles, annotates it
// with the canvas's tools, and sends it (a PNG whose path goes back through the screenshot
// state), saves it through the threaded save dialog, or cancels. UI thread only; the window
// deletes itself after its final message.
#ifndef UIKIT_CAPTURE_WINDOW_H_
#define UIKIT_CAPTURE_WINDOW_H_

#include <windows.h>

#include <string>
#include <vector>

#include "base/win/scoped_gdi_object.h"
#include "include/cef_base.h"
#include "ui/core/window_impl_base.h"
#include "uikit/capture_selection.h"

class CCaptureEdit;
class CColorPalette;

namespace ui {
class Box;
}

class CaptureWindow : public ui::WindowImplBase, public CefBaseRefCounted {
 public:
  // |resource_folder| is the user's picture folder with its trailing separator.
  explicit CaptureWindow(const std::wstring& resource_folder);
  ~CaptureWindow() override;

  // The send hint "发送给<name>" (cut to fit); an empty name leaves the send bar hidden.
  void SetSendInfo(const std::wstring& name);

  // ui::WindowImplBase.
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  std::wstring GetWindowClassName() const override { return L"CaptureWindow"; }
  void OnFinalMessage(HWND hwnd) override;
  void InitWindow() override;
  ui::Control* CreateControl(const std::wstring& name) override;
  LRESULT OnLButtonDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  LRESULT OnLButtonUp(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  LRESULT OnMouseMove(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  LRESULT OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  std::wstring GetSkinFolder() override { return L"capture_image"; }
  std::wstring GetSkinFile() override { return L"capture_wnd.xml"; }

  // The engine's counting interface, so engine tasks can bind the window; its life still ends
  // only with its final message.
  void AddRef() const override { ref_count_.AddRef(); }
  bool Release() const override { return ref_count_.Release(); }
  bool HasOneRef() const override { return ref_count_.HasOneRef(); }
  bool HasAtLeastOneRef() const override { return ref_count_.HasAtLeastOneRef(); }

  // What tests and the benchmark look at.
  int GetPhase() const { return state_ & 3; }
  const RECT& GetSelection() const { return selection_; }
  int GetTool() const { return tool_; }
  int GetDpiPercent() const { return dpi_percent_; }
  HBITMAP GetFrozenBitmap() const { return frozen_.Get(); }
  const std::wstring& GetSendInfo() const { return send_info_; }
  const std::wstring& GetResultPath() const { return result_path_; }
  CCaptureEdit* GetCanvas() const { return canvas_; }
  CColorPalette* GetPalette() const { return palette_; }
  bool IsPaletteShown() const { return palette_shown_; }
  // Crops and writes the selection with its drawings to |path|; the send and save-as paths.
  bool WriteSelection(const std::wstring& path);
  // The PNG that SendSelection would write, without closing.
  bool SendSelection();
  // Rebuilds the default name and filter of the save dialog (the dialog takes them from here).
  static std::wstring DefaultSaveName();

 private:
  bool OnNotify(ui::EventArgs* event);
  void SetTool(int tool);
  void ResetDrawing();
  void ShowSaveAsDialog();
  void OnSaveAsResult(int ok, std::wstring path);
  void FreezeScreen();
  void CommitOpenText();

  // Selection layout.
  RECT GetClientRectangle() const;
  RECT GetClampedSelection() const;
  void SetSelectRect(const RECT& rect);
  int HitTest(POINT point) const;
  void SetHitCursor(int code);
  RECT GetToolbarRect();
  void LayoutToolbars(bool hide_when_inside);
  void UpdateSizeTip();
  void PlaceControl(const wchar_t* name, int x, int y, int width, int height, bool visible);

  RECT selection_ = {0, 0, 0, 0};
  int state_ = kPhaseIdle;
  int screen_width_ = 0;
  int screen_height_ = 0;
  int screen_left_ = 0;
  int screen_top_ = 0;
  POINT last_point_ = {0, 0};
  velt::ScopedBitmap frozen_;
  std::wstring result_path_;
  std::wstring send_info_;
  int toolbar_width_ = 180;
  int send_bar_width_ = 180;
  ui::Control* toolbar_box_ = nullptr;
  int tool_ = 0;
  CCaptureEdit* canvas_ = nullptr;
  std::vector<std::wstring> option_names_;
  CColorPalette* palette_ = nullptr;
  bool palette_shown_ = false;
  int dpi_percent_ = 100;
  std::wstring resource_folder_;
  // The frozen screen as a file for the background; deleted with the window.
  std::wstring background_file_;
  CefRefCount ref_count_;
};

#endif  // UIKIT_CAPTURE_WINDOW_H_
