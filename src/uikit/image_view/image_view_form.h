// The picture viewer window: one skinned, layered, resizable window without a system caption
// that shows one picture (fit, zoom, drag, quarter turns), an animated picture, or the loading
// animation while the manager downloads. A tool bar fades in while the mouse is over the window;
// a box shows the zoom for two seconds after each change. Made, shown and reused by
// ImageViewManager; UI thread only; deletes itself after its final message.
#ifndef UIKIT_IMAGE_VIEW_IMAGE_VIEW_FORM_H_
#define UIKIT_IMAGE_VIEW_IMAGE_VIEW_FORM_H_

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "include/cef_base.h"
#include "ui/control/label.h"
#include "ui/core/window_impl_base.h"
#include "ui/utils/gdiplus_include.h"

class UiImageView;

class ImageViewForm : public ui::WindowImplBase, public CefBaseRefCounted {
 public:
  // Sent to the window 2000 ms after a zoom change to hide the zoom box.
  static constexpr UINT kHideScaleInfoMessage = WM_USER + 1;
  static constexpr int kScaleInfoMs = 2000;

  ImageViewForm();
  ~ImageViewForm() override;

  // Shows the picture file |path|; |fit_window| sizes the window to it, |no_save| disables the
  // save button; |decoded| is the file when the caller has loaded it already. False for an
  // empty path.
  bool ShowImage(bool fit_window, bool no_save, std::wstring path,
                 std::unique_ptr<Gdiplus::Image> decoded = nullptr);
  // The loading animation; always true.
  bool ShowLoading();
  // The download percentage over the loading animation.
  void ShowDownloadProgress(int percent);

  // ui::WindowImplBase.
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  std::wstring GetWindowClassName() const override { return L"ImageViewForm"; }
  UINT GetClassStyle() const override { return CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS; }
  void InitWindow() override;
  std::wstring GetZipFileName() const override { return L"imageview.zip"; }
  ui::Control* CreateControl(const std::wstring& name) override;
  LRESULT OnNcHitTest(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  LRESULT OnMouseWheel(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  LRESULT OnSize(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  LRESULT OnLButtonDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  LRESULT OnLButtonUp(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  LRESULT OnMouseMove(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  std::wstring GetSkinFolder() override { return L"imageview"; }
  std::wstring GetSkinFile() override { return L"imageview.xml"; }

  bool OnNotify(ui::EventArgs* event);
  void OnSaveDialogResult(int result, std::wstring path);
  void UpdateScaleInfo(bool show);
  void SetToolsEnabled(bool enabled);
  void UpdateHoverTools();
  bool IsPointOnTools(int x, int y);
  void UpdateNavInfo();
  void GetWindowSizeForImage(int* width, int* height, int* border);
  // The save dialog's default name and one-entry filter for the shown picture.
  std::wstring SaveFileName() const;
  std::pair<std::wstring, std::wstring> SaveFilter() const;

  // Where the window's size comes from; tests put a work area of their own here.
  using WorkAreaSource = std::function<RECT()>;
  static void SetWorkAreaSourceForTesting(WorkAreaSource source);

  // What tests and the benchmark look at.
  UiImageView* GetImageView() const { return image_view_; }
  const std::wstring& GetImagePathShown() const { return image_path_; }
  std::wstring GetScaleText() const;
  bool IsFitPending() const { return fit_pending_; }

  // The engine's counting interface, so engine tasks can bind the window; its life still ends
  // only with its final message.
  void AddRef() const override { ref_count_.AddRef(); }
  bool Release() const override { return ref_count_.Release(); }
  bool HasOneRef() const override { return ref_count_.HasOneRef(); }
  bool HasAtLeastOneRef() const override { return ref_count_.HasAtLeastOneRef(); }

 private:
  POINT CursorInWindow() const;
  bool OverLargerPicture(POINT window_point) const;
  void ApplyFrameState(bool maximised);
  void SetLoadingImage(const std::wstring& file, int width, int height);
  void ShowSaveDialog();

  ui::Control* back_image_ = nullptr;
  ui::Control* gif_image_ = nullptr;
  UiImageView* image_view_ = nullptr;
  ui::Control* close_btn_ = nullptr;
  ui::Control* close_btn_max_ = nullptr;
  ui::Control* scale_info_bg_ = nullptr;
  ui::Label* scale_info_ = nullptr;
  ui::Control* progress_info_bg_ = nullptr;
  ui::Label* progress_info_ = nullptr;
  ui::Control* nextimage_btn_ = nullptr;
  ui::Control* preimage_btn_ = nullptr;
  ui::Control* tool_bar_ = nullptr;
  ui::Control* tool_bar_btns_ = nullptr;
  ui::Control* num_tip_bg_ = nullptr;
  ui::Label* num_info_ = nullptr;
  ui::Control* normal_btn_ = nullptr;
  ui::Control* max_btn_ = nullptr;
  ui::Control* restore_btn_ = nullptr;
  ui::Control* magnify_btn_ = nullptr;
  ui::Control* reduce_btn_ = nullptr;
  ui::Control* rotate_btn_ = nullptr;
  ui::Control* save_btn_ = nullptr;

  bool dragging_ = false;
  POINT drag_anchor_ = {0, 0};
  std::wstring image_path_;
  bool fit_pending_ = false;
  // Nothing fills the previous/next list yet, so the neighbour buttons stay hidden.
  bool neighbours_shown_ = false;
  CefRefCount ref_count_;
};

#endif  // UIKIT_IMAGE_VIEW_IMAGE_VIEW_FORM_H_
