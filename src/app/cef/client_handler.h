#ifndef APP_CEF_CLIENT_HANDLER_H_
#define APP_CEF_CLIENT_HANDLER_H_

#include <windows.h>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/cef/before_close_callbacks.h"
#include "include/cef_client.h"
#include "include/cef_context_menu_handler.h"
#include "include/cef_dialog_handler.h"
#include "include/cef_display_handler.h"
#include "include/cef_download_handler.h"
#include "include/cef_focus_handler.h"
#include "include/cef_jsdialog_handler.h"
#include "include/cef_keyboard_handler.h"
#include "include/cef_life_span_handler.h"
#include "include/cef_load_handler.h"
#include "include/cef_request_handler.h"
#include "include/cef_resource_request_handler.h"
#include "include/wrapper/cef_message_router.h"

namespace orbanel_cef {

// The hidden multimedia window made beside the main window; the client only creates and closes it.
struct SoundWindow {
  HWND window = nullptr;
  int play_state = 0;
  std::wstring file_name;
  std::function<void()> on_complete;
  void Close();
};

// The one browser client of the browser process. Every browser the program creates uses it: the
// main browser window, the popups it lets through, developer tools and the chat-helper window.
// It keeps the main browser and the others, owns the bridge's router and handlers, starts the
// program's services when the main browser exists, and decides what navigations, popups, load
// errors, certificate errors and renderer crashes do.
//
// Thread: everything runs on the engine's UI thread (the main thread), except ClosePopupBrowsers,
// which re-posts itself there. The reference count is atomic; the engine may hold references on
// its other threads.
class ClientHandler : public CefClient,
                      public CefDisplayHandler,
                      public CefLifeSpanHandler,
                      public CefLoadHandler,
                      public CefRequestHandler,
                      public CefContextMenuHandler,
                      public CefJSDialogHandler,
                      public CefDownloadHandler,
                      public CefFocusHandler,
                      public CefKeyboardHandler,
                      public CefResourceRequestHandler,
                      public CefDialogHandler {
 public:
  ClientHandler();
  ~ClientHandler() override;
  ClientHandler(const ClientHandler&) = delete;
  ClientHandler& operator=(const ClientHandler&) = delete;

  // The process's client, or null before it is made and after it is gone.
  static ClientHandler* GetInstance();

  // The main browser's window, or null without a main browser.
  HWND GetBrowserHwnd();

  // Loads |url| into the main browser's main frame; nothing without a main browser.
  void LoadURL(const std::string& url);
  void LoadURL(const std::wstring& url);

  // Asks every browser but the main one to close. Any thread.
  void ClosePopupBrowsers(bool force_close);

  // Notified with the window of every browser about to close, on the UI thread.
  BeforeCloseCallbacks::Subscription AddBeforeCloseCallback(BeforeCloseCallbacks::Callback callback);

  // The installed main window procedure.
  static LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  // The posted reload after a load error.
  // The delayed reload after a load error, into |browser|'s own main frame.
  static void ReloadPage(CefRefPtr<CefBrowser> browser, std::wstring url, bool ignore);

  // CefClient.
  CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override { return this; }
  CefRefPtr<CefDialogHandler> GetDialogHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefDownloadHandler> GetDownloadHandler() override { return this; }
  CefRefPtr<CefFocusHandler> GetFocusHandler() override { return this; }
  CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() override { return this; }
  CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override { return this; }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

  // CefDisplayHandler.
  void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                       const CefString& url) override;
  void OnFullscreenModeChange(CefRefPtr<CefBrowser> browser, bool fullscreen) override;
  bool OnConsoleMessage(CefRefPtr<CefBrowser> browser, cef_log_severity_t level,
                        const CefString& message, const CefString& source, int line) override;

  // CefLifeSpanHandler.
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                     const CefString& target_url, const CefString& target_frame_name,
                     WindowOpenDisposition target_disposition, bool user_gesture,
                     const CefPopupFeatures& popup_features, CefWindowInfo& window_info,
                     CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                     CefRefPtr<CefDictionaryValue>& extra_info,
                     bool* no_javascript_access) override;
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  // CefLoadHandler.
  void OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool is_loading, bool can_go_back,
                            bool can_go_forward) override;
  void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                   TransitionType transition_type) override;
  void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                 int http_status_code) override;
  void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode error_code,
                   const CefString& error_text, const CefString& failed_url) override;

  // CefRequestHandler.
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                      CefRefPtr<CefRequest> request, bool user_gesture, bool is_redirect) override;
  bool OnCertificateError(CefRefPtr<CefBrowser> browser, cef_errorcode_t cert_error,
                          const CefString& request_url, CefRefPtr<CefSSLInfo> ssl_info,
                          CefRefPtr<CefRequestCallback> callback) override;
  void OnPluginCrashed(CefRefPtr<CefBrowser> browser, const CefString& plugin_path) override;
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                 TerminationStatus status) override;

  // CefResourceRequestHandler (carried, but no resource-request handler is handed out).
  ReturnValue OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                   CefRefPtr<CefRequest> request,
                                   CefRefPtr<CefRequestCallback> callback) override;
  bool OnResourceResponse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                          CefRefPtr<CefRequest> request, CefRefPtr<CefResponse> response) override;
  void OnResourceLoadComplete(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                              CefRefPtr<CefRequest> request, CefRefPtr<CefResponse> response,
                              URLRequestStatus status, int64 received_content_length) override;
  void OnProtocolExecution(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefRequest> request, bool& allow_os_execution) override;

  // CefContextMenuHandler.
  void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefContextMenuParams> params,
                           CefRefPtr<CefMenuModel> model) override;
  bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefContextMenuParams> params, int command_id,
                            EventFlags event_flags) override;

  // CefJSDialogHandler.
  bool OnBeforeUnloadDialog(CefRefPtr<CefBrowser> browser, const CefString& message_text,
                            bool is_reload, CefRefPtr<CefJSDialogCallback> callback) override;

  // CefDownloadHandler.
  void OnBeforeDownload(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> download_item,
                        const CefString& suggested_name,
                        CefRefPtr<CefBeforeDownloadCallback> callback) override;
  void OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> download_item,
                         CefRefPtr<CefDownloadItemCallback> callback) override;

  // CefFocusHandler.
  bool OnSetFocus(CefRefPtr<CefBrowser> browser, FocusSource source) override;

  // CefKeyboardHandler.
  bool OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event,
                     CefEventHandle os_event, bool* is_keyboard_shortcut) override;

  // Read by other parts of the client.
  CefRefPtr<CefBrowser> main_browser;
  bool is_fullscreen = false;

 private:
  // Steps of OnAfterCreated.
  void StartProgramWithMainBrowser(CefRefPtr<CefBrowser> browser, HWND window);
  void SubclassMainWindow(HWND window);
  void RegisterMainWindowHotKeys(HWND window);
  // False when the browser's window is gone and the rest of OnAfterCreated is skipped.
  bool ShowTitleOrDomainWindow(HWND window);
  void CreateRouterOnce();
  // The last browser has gone: bridge, sound window and the shell taken down, loop quit.
  void FinishLastBrowser();

  // Main window procedure cases.
  LRESULT OnMainWindowClose(HWND window, WPARAM wparam, LPARAM lparam);
  LRESULT OnMainWindowHotKey(HWND window, WPARAM wparam, LPARAM lparam);

  void HandleLogoutPageText(CefRefPtr<CefBrowser> browser, const CefString& text);

  WNDPROC saved_wnd_proc_ = nullptr;
  SoundWindow sound_window_;
  CefRefPtr<CefMessageRouterBrowserSide> message_router_;
  // The bridge's handlers in the order they see a query: the message handler, then the settings
  // handler.
  std::vector<std::unique_ptr<CefMessageRouterBrowserSide::Handler>> router_handlers_;
  std::map<std::string, int> renderer_crash_reloads_;
  BeforeCloseCallbacks before_close_callbacks_;
  std::list<CefRefPtr<CefBrowser>> other_browsers_;
  std::vector<std::string> popup_fragments_;
  // The close has sent the page to the logout address: the next close goes straight through.
  bool logout_sent_ = false;
  // The exit question is open: a WM_CLOSE meanwhile is ignored instead of asking again.
  bool exit_question_open_ = false;

  IMPLEMENT_REFCOUNTING(ClientHandler);
};

// The text after "key=" up to the next "&" (or the end) at the first place the key occurs.
std::string GetUrlParam(const std::string& url, const std::string& key);

}  // namespace orbanel_cef

#endif  // APP_CEF_CLIENT_HANDLER_H_
