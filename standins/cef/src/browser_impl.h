#pragma once

#include <windows.h>

#include <json/json.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "automation.h"
#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "renderer_link.h"

namespace cefstandin {

class BrowserImpl;
struct FetchResult;

// A frame in the browser process. Its state belongs to the UI thread; the
// address is also readable from other threads.
class FrameImpl : public CefFrame {
 public:
  // browser_id is stored apart from browser_, so the frame keeps its browser's identifier even
  // after browser_ has been cleared.
  FrameImpl(BrowserImpl* browser, int browser_id, int64 id, const std::wstring& name, bool is_main,
            int64 parent_id);

  bool IsValid() override;
  // The eight editing commands all forward their own name to StandardCommand, so they share one
  // path.
  void Undo() override { StandardCommand("Undo"); }
  void Redo() override { StandardCommand("Redo"); }
  void Cut() override { StandardCommand("Cut"); }
  void Copy() override { StandardCommand("Copy"); }
  void Paste() override { StandardCommand("Paste"); }
  void Delete() override { StandardCommand("Delete"); }
  void SelectAll() override { StandardCommand("SelectAll"); }
  void ViewSource() override { StandardCommand("ViewSource"); }
  void GetSource(CefRefPtr<CefStringVisitor> visitor) override;
  void GetText(CefRefPtr<CefStringVisitor> visitor) override;
  void LoadRequest(CefRefPtr<CefRequest> request) override;
  void LoadURL(const CefString& url) override;
  void ExecuteJavaScript(const CefString& code, const CefString& script_url,
                         int start_line) override;
  bool IsMain() override { return is_main_; }
  // Only the main frame ever reports focus, which matches GetFocusedFrame returning the main
  // frame.
  bool IsFocused() override { return is_main_; }
  CefString GetName() override { return name_; }
  int64 GetIdentifier() override { return id_; }
  CefRefPtr<CefFrame> GetParent() override;
  CefString GetURL() override;
  CefRefPtr<CefBrowser> GetBrowser() override;
  // No V8 context exists on this side, so this always returns null.
  CefRefPtr<CefV8Context> GetV8Context() override { return nullptr; }
  void SendProcessMessage(CefProcessId target_process,
                          CefRefPtr<CefProcessMessage> message) override;

  // Engine side (UI thread).
  void SetURL(const std::wstring& url);
  void Detach();
  void StandardCommand(const char* name);

  BrowserImpl* browser_;  // null once the browser is gone
  const int browser_id_;
  const int64 id_;
  const std::wstring name_;
  const bool is_main_;
  const int64 parent_id_;
  // The fields from here to error_ are public and have no lock, so they must be touched only on
  // the UI thread.
  bool loading_ = false;
  uint64 load_seq_ = 0;
  std::wstring loading_url_;
  bool has_context_ = false;
  std::string source_;
  std::string text_;
  std::string title_;
  int status_ = 0;
  int error_ = 0;

 private:
  // Guards url_, the one field that may be read off the UI thread.
  std::mutex url_lock_;
  std::wstring url_;
  LiveCount<FrameImpl> live_;
  IMPLEMENT_REFCOUNTING(FrameImpl);
};

// A browser and its host: a top-level (or child) window of class
// "CefBrowserWindow" that shows the address, load state and title as text,
// with one renderer sub-process.
class BrowserImpl : public CefBrowser, public CefBrowserHost {
 public:
  // Everything one browser needs at creation. is_popup and opener describe a window opened from
  // another one, and is_devtools marks a developer-tools browser.
  struct CreateParams {
    CefWindowInfo window_info;
    CefRefPtr<CefClient> client;
    std::wstring url;
    CefBrowserSettings settings;
    CefRefPtr<CefDictionaryValue> extra_info;
    CefRefPtr<CefRequestContext> request_context;
    bool is_popup = false;
    bool is_devtools = false;
    HWND opener = nullptr;
  };

  // UI thread. Makes the window, starts the renderer, reports OnAfterCreated
  // and starts loading the address.
  static CefRefPtr<BrowserImpl> Create(const CreateParams& params);

  // CefBrowser
  CefRefPtr<CefBrowserHost> GetHost() override { return this; }
  bool CanGoBack() override;
  void GoBack() override;
  bool CanGoForward() override;
  void GoForward() override;
  bool IsLoading() override;
  void Reload() override;
  void ReloadIgnoreCache() override;
  void StopLoad() override;
  int GetIdentifier() override { return id_; }
  bool IsSame(CefRefPtr<CefBrowser> that) override;
  bool IsPopup() override { return is_popup_; }
  bool HasDocument() override;
  CefRefPtr<CefFrame> GetMainFrame() override;
  // Delegates to GetMainFrame, so a sub-frame is never reported as focused.
  CefRefPtr<CefFrame> GetFocusedFrame() override { return GetMainFrame(); }
  CefRefPtr<CefFrame> GetFrame(int64 identifier) override;
  CefRefPtr<CefFrame> GetFrame(const CefString& name) override;
  size_t GetFrameCount() override;
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override;
  void GetFrameNames(std::vector<CefString>& names) override;

  // CefBrowserHost
  CefRefPtr<CefBrowser> GetBrowser() override { return this; }
  void CloseBrowser(bool force_close) override;
  bool TryCloseBrowser() override;
  void SetFocus(bool focus) override;
  CefWindowHandle GetWindowHandle() override { return hwnd_; }
  CefWindowHandle GetOpenerWindowHandle() override { return opener_; }
  // No CefView backs the host; it is a plain Win32 window.
  bool HasView() override { return false; }
  CefRefPtr<CefClient> GetClient() override { return client_; }
  CefRefPtr<CefRequestContext> GetRequestContext() override { return request_context_; }
  double GetZoomLevel() override { return zoom_; }
  // Only stores the value that GetZoomLevel hands back.
  void SetZoomLevel(double zoomLevel) override { zoom_ = zoomLevel; }
  void RunFileDialog(FileDialogMode mode, const CefString& title,
                     const CefString& default_file_path,
                     const std::vector<CefString>& accept_filters, int selected_accept_filter,
                     CefRefPtr<CefRunFileDialogCallback> callback) override;
  void StartDownload(const CefString& url) override;
  void ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                    const CefBrowserSettings& settings,
                    const CefPoint& inspect_element_at) override;
  void CloseDevTools() override;
  bool HasDevTools() override;
  // Resize notifications are accepted and ignored.
  void WasResized() override {}
  void NotifyMoveOrResizeStarted() override {}

  // Engine side, UI thread.
  CefRefPtr<FrameImpl> FindFrame(int64 id);
  CefRefPtr<FrameImpl> FindFrameByName(const std::wstring& name);
  // frames_[0] is the main frame. Before any frame exists this returns null instead of indexing an
  // empty vector.
  CefRefPtr<FrameImpl> MainFrameImpl() { return frames_.empty() ? nullptr : frames_[0]; }
  CefRefPtr<FrameImpl> AddSubFrame(const std::wstring& name);
  // Starts a navigation of the frame (replacing one in progress).
  void Navigate(CefRefPtr<FrameImpl> frame, const std::wstring& url, TransitionType transition,
                bool user_gesture, int history_step);
  void SendToRenderer(const Json::Value& message);
  void OnRendererMessage(int generation, const Json::Value& message);
  void OnRendererGone(int generation, DWORD exit_code);
  // kill: ended from outside (TS_PROCESS_WAS_KILLED); else the renderer crashes.
  void EndRenderer(bool kill);
  // |hops|: when the query passed each hop so far (wall-clock microseconds by hop name); the
  // query carries them on, and the answer to the command returns them with the renderer's.
  void PageQuery(CefRefPtr<FrameImpl> frame, const std::string& request, bool persistent,
                 const Json::Value& hops, const Automation::Reply& reply);
  void PageCancel(CefRefPtr<FrameImpl> frame, int query_id, const Automation::Reply& reply);
  void PageException(CefRefPtr<FrameImpl> frame, const std::string& message);
  void SetBeforeUnload(bool has_handler, const std::string& message);
  void ContextMenu(const Json::Value& params, int command, bool show, const Automation::Reply& reply);
  void Download(const std::wstring& url, const std::string& mime, const std::wstring& suggested,
                const Automation::Reply& reply);
  void OpenPopup(CefRefPtr<FrameImpl> frame, const std::wstring& url, const std::wstring& name,
                 bool user_gesture, const Automation::Reply& reply);
  bool KeyDown(int key_code, int modifiers, const MSG* msg);
  bool Focus(FocusSource source);
  Json::Value Describe();
  void Repaint();
  HWND hwnd() const { return hwnd_; }
  // renderer_ is null whenever no renderer is linked. In that state these report false, a pid of 0
  // and zero reads.
  bool renderer_alive() const { return renderer_ != nullptr; }
  DWORD renderer_pid() const { return renderer_ ? renderer_->process_id() : 0; }
  int64_t renderer_reads() const { return renderer_ ? renderer_->reads() : 0; }

  // Handlers of the client (any may be null).
  CefRefPtr<CefLifeSpanHandler> life_span() { return client_ ? client_->GetLifeSpanHandler() : nullptr; }
  CefRefPtr<CefLoadHandler> load() { return client_ ? client_->GetLoadHandler() : nullptr; }
  CefRefPtr<CefDisplayHandler> display() { return client_ ? client_->GetDisplayHandler() : nullptr; }
  CefRefPtr<CefRequestHandler> request() { return client_ ? client_->GetRequestHandler() : nullptr; }

 private:
  // Friend so BrowserWindow can reach private members such as HandleWmClose and HandleDestroy.
  friend class BrowserWindow;
  // Private, so outside code gets browsers through Create, which supplies the identifier.
  BrowserImpl(int id, const CreateParams& params);

  bool MakeWindow(const CefWindowInfo& info);
  void LaunchRenderer();
  // The main frame commits a new document: its sub-frames are let go.
  void DropSubFrames();
  void StartFetch(CefRefPtr<FrameImpl> frame, uint64 seq, const std::wstring& url, bool ignore_cert);
  CefRefPtr<CefResourceRequestHandler> ResourceHandlerFor(CefRefPtr<FrameImpl> frame,
                                                          CefRefPtr<CefRequest> req);
  void ReportResourceLoad(CefRefPtr<CefResourceRequestHandler> rrh, CefRefPtr<FrameImpl> frame,
                          CefRefPtr<CefRequest> req, const FetchResult& result);
  void OnFetchDone(int64 frame_id, uint64 seq, const std::wstring& url, FetchResult* result);
  void FinishLoad(CefRefPtr<FrameImpl> frame, int error, int status, const std::wstring& url);
  void UpdateLoadingState();
  // then receives whether the close may go on.
  void RunBeforeUnload(std::function<void(bool proceed)> then);
  void DoCloseStep();
  void HandleWmClose();
  void HandleDestroy();
  void ShowMenuAt(const Json::Value& params, POINT screen);
  void RunMenuCommand(CefRefPtr<FrameImpl> frame, CefRefPtr<CefContextMenuParams> params,
                      int command);

  const int id_;
  HWND hwnd_ = nullptr;
  HWND opener_ = nullptr;
  CefRefPtr<CefClient> client_;
  CefRefPtr<CefRequestContext> request_context_;
  CefBrowserSettings settings_;
  CefRefPtr<CefDictionaryValue> extra_info_;
  bool is_popup_;
  bool is_devtools_;
  double zoom_ = 0;
  // Index 0 always holds the main frame, which MainFrameImpl relies on; sub-frames follow it.
  std::vector<CefRefPtr<FrameImpl>> frames_;
  int64 next_frame_seq_ = 1;
  std::vector<std::wstring> history_;
  // -1 while history_ is still empty.
  int history_index_ = -1;
  bool was_loading_ = false;
  std::shared_ptr<RendererLink> renderer_;
  // Paired with the generation argument that OnRendererMessage and OnRendererGone receive.
  int renderer_generation_ = 0;
  bool renderer_killed_ = false;
  bool close_started_ = false;
  bool destroyed_ = false;
  bool has_before_unload_ = false;
  std::string before_unload_message_;
  int next_page_call_ = 1;
  // Replies waiting for an answer from the page, keyed by call id. Ids come from next_page_call_,
  // which starts at 1.
  std::map<int, Automation::Reply> page_calls_;
  CefRefPtr<BrowserImpl> devtools_;
  LiveCount<BrowserImpl> live_;
  IMPLEMENT_REFCOUNTING(BrowserImpl);
};

CefRefPtr<BrowserImpl> FindBrowser(int id);
CefRefPtr<BrowserImpl> FindBrowserByWindow(HWND hwnd);
std::vector<CefRefPtr<BrowserImpl>> AllBrowsers();
// At shut-down: closes every browser window at once.
void DestroyAllBrowsers();

}  // namespace cefstandin
