/*
 * Declares the engine's browser interfaces with their creation settings. CefWindowInfo and
 * CefBrowserSettings describe a browser to make. CefBrowserHost::CreateBrowser makes it
 * asynchronously, or CreateBrowserSync does so on the UI thread. The host then offers window,
 * closing, zoom, file-dialog and developer-tools calls, while CefBrowser offers navigation and
 * frames. Every interface is reference-counted through CefBaseRefCounted and passed as CefRefPtr.
 */
#pragma once

#include <vector>

#include "include/cef_base.h"
#include "include/cef_frame.h"
#include "include/cef_request_context.h"
#include "include/cef_values.h"

// Declared ahead because CefBrowser names the host before it is defined, and CefClient is only
// named here.
class CefBrowserHost;
class CefClient;

// How a browser window is made.
class CefWindowInfo {
 public:
  // Every field starts at zero or null; one of the three Set methods below fills the fields that
  // matter.
  DWORD ex_style = 0;
  CefString window_name;
  DWORD style = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  CefWindowHandle parent_window = nullptr;
  HMENU menu = nullptr;
  int windowless_rendering_enabled = 0;
  int shared_texture_enabled = 0;
  int external_begin_frame_enabled = 0;
  CefWindowHandle window = nullptr;

  // Turns edges into a size: RECT {10, 20, 110, 70} gives x 10, y 20, width 100, height 50. The
  // window is a visible child that takes part in tab order.
  void SetAsChild(CefWindowHandle parent, RECT windowRect) {
    style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VISIBLE;
    parent_window = parent;
    x = windowRect.left;
    y = windowRect.top;
    width = windowRect.right - windowRect.left;
    height = windowRect.bottom - windowRect.top;
  }
  // A top-level window owned by parent.
  void SetAsPopup(CefWindowHandle parent, const CefString& windowName) {
    style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE;
    parent_window = parent;
    // CW_USEDEFAULT lets Windows choose the position and size.
    x = CW_USEDEFAULT;
    y = CW_USEDEFAULT;
    width = CW_USEDEFAULT;
    height = CW_USEDEFAULT;
    window_name = windowName;
  }
  // Only turns on off-screen rendering and sets the parent; style and size keep what they held.
  void SetAsWindowless(CefWindowHandle parent) {
    windowless_rendering_enabled = 1;
    parent_window = parent;
  }
};

struct CefBrowserSettings {
  int windowless_frame_rate = 0;
  CefString standard_font_family;
  CefString default_encoding;
  int default_font_size = 0;
  // STATE_DEFAULT leaves each switch to the engine's own setting.
  cef_state_t javascript = STATE_DEFAULT;
  cef_state_t plugins = STATE_DEFAULT;
  cef_state_t web_security = STATE_DEFAULT;
  cef_state_t local_storage = STATE_DEFAULT;
  cef_color_t background_color = 0;
  CefString accept_language_list;
};

struct CefPopupFeatures {
  // Each *Set flag tells whether the number before it was given; the bars start visible.
  int x = 0;
  int xSet = 0;
  int y = 0;
  int ySet = 0;
  int width = 0;
  int widthSet = 0;
  int height = 0;
  int heightSet = 0;
  int menuBarVisible = 1;
  int statusBarVisible = 1;
  int toolBarVisible = 1;
  int scrollbarsVisible = 1;
};

// One browser: a page with its frames, in one window.
class CefBrowser : public virtual CefBaseRefCounted {
 public:
  virtual CefRefPtr<CefBrowserHost> GetHost() = 0;
  virtual bool CanGoBack() = 0;
  virtual void GoBack() = 0;
  virtual bool CanGoForward() = 0;
  virtual void GoForward() = 0;
  virtual bool IsLoading() = 0;
  virtual void Reload() = 0;
  virtual void ReloadIgnoreCache() = 0;
  virtual void StopLoad() = 0;
  virtual int GetIdentifier() = 0;
  // Whether that is the same browser as this one.
  virtual bool IsSame(CefRefPtr<CefBrowser> that) = 0;
  virtual bool IsPopup() = 0;
  virtual bool HasDocument() = 0;
  virtual CefRefPtr<CefFrame> GetMainFrame() = 0;
  virtual CefRefPtr<CefFrame> GetFocusedFrame() = 0;
  // Frames are found by numeric identifier or by name; GetFrameIdentifiers and GetFrameNames fill
  // caller-owned vectors.
  virtual CefRefPtr<CefFrame> GetFrame(int64 identifier) = 0;
  virtual CefRefPtr<CefFrame> GetFrame(const CefString& name) = 0;
  virtual size_t GetFrameCount() = 0;
  virtual void GetFrameIdentifiers(std::vector<int64>& identifiers) = 0;
  virtual void GetFrameNames(std::vector<CefString>& names) = 0;
};

// Implemented by callers of RunFileDialog to receive the result.
class CefRunFileDialogCallback : public virtual CefBaseRefCounted {
 public:
  // file_paths is empty when the dialog was cancelled.
  virtual void OnFileDialogDismissed(int selected_accept_filter,
                                     const std::vector<CefString>& file_paths) = 0;
};

// The browser-process side of a browser: its window and client.
class CefBrowserHost : public virtual CefBaseRefCounted {
 public:
  // The file dialog mode is the engine's C enum.
  typedef cef_file_dialog_mode_t FileDialogMode;

  // Creates the browser asynchronously on the UI thread; the client's
  // OnAfterCreated reports it.
  static bool CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                            const CefString& url, const CefBrowserSettings& settings,
                            CefRefPtr<CefDictionaryValue> extra_info,
                            CefRefPtr<CefRequestContext> request_context);
  // UI thread only.
  static CefRefPtr<CefBrowser> CreateBrowserSync(const CefWindowInfo& windowInfo,
                                                 CefRefPtr<CefClient> client,
                                                 const CefString& url,
                                                 const CefBrowserSettings& settings,
                                                 CefRefPtr<CefDictionaryValue> extra_info,
                                                 CefRefPtr<CefRequestContext> request_context);

  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // force_close false: WM_CLOSE goes to the window first, then the page's
  // before-unload step and DoClose. true: the browser closes at once.
  virtual void CloseBrowser(bool force_close) = 0;
  virtual bool TryCloseBrowser() = 0;
  virtual void SetFocus(bool focus) = 0;
  virtual CefWindowHandle GetWindowHandle() = 0;
  virtual CefWindowHandle GetOpenerWindowHandle() = 0;
  virtual bool HasView() = 0;
  virtual CefRefPtr<CefClient> GetClient() = 0;
  virtual CefRefPtr<CefRequestContext> GetRequestContext() = 0;
  virtual double GetZoomLevel() = 0;
  virtual void SetZoomLevel(double zoomLevel) = 0;
  // The choice comes back through the callback's OnFileDialogDismissed, with empty file_paths on
  // cancel.
  virtual void RunFileDialog(FileDialogMode mode, const CefString& title,
                             const CefString& default_file_path,
                             const std::vector<CefString>& accept_filters,
                             int selected_accept_filter,
                             CefRefPtr<CefRunFileDialogCallback> callback) = 0;
  virtual void StartDownload(const CefString& url) = 0;
  virtual void ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                            const CefBrowserSettings& settings,
                            const CefPoint& inspect_element_at) = 0;
  virtual void CloseDevTools() = 0;
  virtual bool HasDevTools() = 0;
  virtual void WasResized() = 0;
  virtual void NotifyMoveOrResizeStarted() = 0;
};
