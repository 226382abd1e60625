// A small program on the browser engine for the whole-program tests: it plays
// a client with every handler, a query router with two handlers and the
// renderer's half of the bridge, and ends when its last browser closes.
//
// Switches: --url=<start address> (none: no browser), --download-dir=<folder>.
// Router handler A (added first) answers "echo:X" with "A:X", "late:N:X" with
// "late:X" after N ms, "fail:N" with failure N, keeps "keep" unanswered until
// "answer-kept", answers "both" with "A", "thread-file" from the file
// thread, "fetch:URL" with an engine URL request's "<status>:<body>",
// "file-dialog" with the save dialog's paths, "devtools" by opening the
// developer tools, "js" by running a script in the page, "check" with a failed
// fatal check, and "close" by closing its browser. Handler B answers "both" with
// "B" (never seen) and "b:X" with "B:X".
#include <windows.h>

#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "include/base/cef_bind.h"
#include "include/base/cef_logging.h"
#include "include/cef_app.h"
#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_urlrequest.h"
#include "include/wrapper/cef_closure_task.h"
#include "include/wrapper/cef_message_router.h"

namespace {

// A string shorter than the prefix compares unequal, so the result is false and no exception is
// thrown.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Collects a URL request's body and answers the query with "<status>:<body>"
// (or "error:<code>"), noting whether the callbacks came on the UI thread.
class FetchClient : public CefURLRequestClient {
 public:
  // Keeps the router callback until the request ends; OnRequestComplete answers it once.
  explicit FetchClient(CefRefPtr<CefMessageRouterBrowserSide::Callback> callback) : callback_(callback) {}
  void OnRequestComplete(CefRefPtr<CefURLRequest> request) override {
    // For example, a 200 response with the body "hi" whose data all arrived on the UI thread
    // answers "200:hi"; data seen on any other thread adds the prefix "wrong-thread:".
    std::string thread = on_ui_ ? "" : "wrong-thread:";
    // A nonzero request error takes precedence over any status, so the answer is "error:" followed
    // by that number.
    if (request->GetRequestError() != 0)
      callback_->Success(thread + "error:" + std::to_string(request->GetRequestError()));
    else
      callback_->Success(thread + std::to_string(request->GetResponse()->GetStatus()) + ":" + body_);
  }
  void OnUploadProgress(CefRefPtr<CefURLRequest>, int64, int64) override {}
  void OnDownloadProgress(CefRefPtr<CefURLRequest>, int64, int64) override {}
  void OnDownloadData(CefRefPtr<CefURLRequest>, const void* data, size_t data_length) override {
    // Once a chunk arrives off the UI thread, on_ui_ stays false for the rest of the request.
    on_ui_ = on_ui_ && CefCurrentlyOn(TID_UI);
    body_.append(static_cast<const char*>(data), data_length);
  }
  // Returning false supplies no credentials when a server asks for them.
  bool GetAuthCredentials(bool, const CefString&, int, const CefString&, const CefString&,
                          CefRefPtr<CefAuthCallback>) override {
    return false;
  }

 private:
  CefRefPtr<CefMessageRouterBrowserSide::Callback> callback_;
  std::string body_;
  bool on_ui_ = true;
  IMPLEMENT_REFCOUNTING(FetchClient);
};

// Answers the query with the chosen paths joined by "|" (empty: cancelled).
class DialogClient : public CefRunFileDialogCallback {
 public:
  explicit DialogClient(CefRefPtr<CefMessageRouterBrowserSide::Callback> callback) : callback_(callback) {}
  // For example, the paths C:\a.png and D:\b.png answer "C:\a.png|D:\b.png"; a cancelled dialog
  // gives an empty list and so an empty answer. The filter index is not used.
  void OnFileDialogDismissed(int selected_accept_filter, const std::vector<CefString>& file_paths) override {
    std::string joined;
    for (const auto& p : file_paths) joined += (joined.empty() ? "" : "|") + p.ToString();
    callback_->Success(joined);
  }

 private:
  CefRefPtr<CefMessageRouterBrowserSide::Callback> callback_;
  IMPLEMENT_REFCOUNTING(DialogClient);
};

// Returning true takes a query and false leaves it for the next handler. Because this handler is
// added first and always takes "both", HandlerB never answers it.
class HandlerA : public CefMessageRouterBrowserSide::Handler {
 public:
  bool OnQuery(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int64 query_id,
               const CefString& request, bool persistent, CefRefPtr<Callback> callback) override {
    std::string r = request.ToString();
    if (StartsWith(r, "echo:")) {
      callback->Success("A:" + r.substr(5));
      return true;
    }
    if (StartsWith(r, "late:")) {
      // For example, "late:250:hi" finds its colon at index 8, waits 250 ms and answers "late:hi".
      // "late:300" has no second colon, so the number takes the rest of the request and the answer
      // is "late:".
      size_t colon = r.find(':', 5);
      int ms = atoi(r.substr(5, colon - 5).c_str());
      std::string text = "late:" + (colon == std::string::npos ? std::string() : r.substr(colon + 1));
      // The bound callback reference keeps the query's callback alive until the delayed task runs
      // on the UI thread.
      CefPostDelayedTask(TID_UI, base::Bind(&HandlerA::Answer, callback, text), ms);
      return true;
    }
    if (StartsWith(r, "fail:")) {
      // "fail:7" fails with code 7; text that is not a number gives code 0.
      callback->Failure(atoi(r.substr(5).c_str()), "failed");
      return true;
    }
    if (r == "keep") {
      // Only one query is held at a time: a second "keep" replaces the held callback.
      kept_ = callback;
      return true;
    }
    if (r == "answer-kept") {
      // Answers the held query, if there is one, then empties the slot; "answer-kept" itself
      // always gets "ok".
      if (kept_) kept_->Success("kept-answer");
      kept_ = nullptr;
      callback->Success("ok");
      return true;
    }
    if (r == "both") {
      callback->Success("A");
      return true;
    }
    if (r == "thread-file") {
      // OnFileThread checks which thread it actually ran on and answers accordingly.
      CefPostTask(TID_FILE_BACKGROUND, base::Bind(&HandlerA::OnFileThread, callback));
      return true;
    }
    if (StartsWith(r, "fetch:")) {
      CefRefPtr<CefRequest> req = CefRequest::Create();
      req->SetURL(r.substr(6));
      req->SetMethod("GET");
      // The request is stored in fetches_ so it stays referenced while it runs; the FetchClient
      // answers the query when the request completes.
      fetches_.push_back(CefURLRequest::Create(req, new FetchClient(callback), nullptr));
      return true;
    }
    if (r == "file-dialog") {
      // Opens a save dialog with an overwrite prompt, the suggested name "name.png" and no
      // filters; DialogClient answers when the dialog is dismissed.
      browser->GetHost()->RunFileDialog(
          static_cast<CefBrowserHost::FileDialogMode>(FILE_DIALOG_SAVE | FILE_DIALOG_OVERWRITEPROMPT_FLAG),
          "Save file", "name.png", std::vector<CefString>(), 0, new DialogClient(callback));
      return true;
    }
    if (r == "devtools") {
      CefWindowInfo info;
      // The developer tools open as a popup owned by this browser's window and use the same
      // client.
      info.SetAsPopup(browser->GetHost()->GetWindowHandle(), "Developer tools");
      browser->GetHost()->ShowDevTools(info, browser->GetHost()->GetClient(), CefBrowserSettings(), CefPoint());
      callback->Success("ok");
      return true;
    }
    if (r == "js") {
      // The script runs in the page and the query is answered "ok" right away, without waiting for
      // the script.
      frame->ExecuteJavaScript("window._nativeApi.relogin()", frame->GetURL(), 0);
      callback->Success("ok");
      return true;
    }
    if (r == "check") {
      // A fatal programming error: the engine log gets the check and the process ends.
      bool valid = false;
      // A failed CHECK ends the process, so the return below is never reached.
      CHECK(valid);
      return false;
    }
    if (r == "close") {
      callback->Success("closing");
      // The answer is sent before closing. Passing false lets the page's unload handler run, so
      // OnBeforeUnloadDialog can keep the page open.
      browser->GetHost()->CloseBrowser(false);
      return true;
    }
    return false;
  }

 private:
  static void Answer(CefRefPtr<Callback> callback, std::string text) { callback->Success(text); }
  static void OnFileThread(CefRefPtr<Callback> callback) {
    bool on_file = CefCurrentlyOn(TID_FILE_BACKGROUND) && !CefCurrentlyOn(TID_UI);
    // Answers are accepted from any thread.
    callback->Success(on_file ? "file-thread" : "wrong-thread");
  }
  // kept_ holds the one pending "keep" query; fetches_ keeps each started URL request referenced.
  CefRefPtr<Callback> kept_;
  std::vector<CefRefPtr<CefURLRequest>> fetches_;
};

// Sees only the queries that HandlerA returned false for.
class HandlerB : public CefMessageRouterBrowserSide::Handler {
 public:
  bool OnQuery(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int64 query_id,
               const CefString& request, bool persistent, CefRefPtr<Callback> callback) override {
    std::string r = request.ToString();
    if (r == "both") {
      callback->Success("B");
      return true;
    }
    if (StartsWith(r, "b:")) {
      callback->Success("B:" + r.substr(2));
      return true;
    }
    return false;
  }
};

// One object serves as every handler. The router is created with the first browser, and when the
// last browser closes the handlers are removed, the router is released and the message loop quits.
class TestClient : public CefClient,
                   public CefLifeSpanHandler,
                   public CefLoadHandler,
                   public CefRequestHandler,
                   public CefDisplayHandler,
                   public CefContextMenuHandler,
                   public CefDownloadHandler,
                   public CefJSDialogHandler,
                   public CefKeyboardHandler,
                   public CefFocusHandler,
                   public CefResourceRequestHandler {
 public:
  explicit TestClient(std::wstring download_dir) : download_dir_(std::move(download_dir)) {}

  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override { return this; }
  CefRefPtr<CefDownloadHandler> GetDownloadHandler() override { return this; }
  CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() override { return this; }
  CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override { return this; }
  CefRefPtr<CefFocusHandler> GetFocusHandler() override { return this; }

  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process, CefRefPtr<CefProcessMessage> message) override {
    // Before the first browser exists, router_ is null, so messages from the renderer are reported
    // as not handled.
    return router_ && router_->OnProcessMessageReceived(browser, frame, source_process, message);
  }

  // Life span.
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                     const CefString& target_frame_name, WindowOpenDisposition target_disposition,
                     bool user_gesture, const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                     CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                     CefRefPtr<CefDictionaryValue>& extra_info, bool* no_javascript_access) override {
    // Returning true cancels any popup whose URL contains "blocked"; other popups open with the
    // title "Test popup".
    if (target_url.ToString().find("blocked") != std::string::npos) return true;
    windowInfo.window_name = "Test popup";
    return false;
  }
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override {
    browsers_.push_back(browser);
    // The router is created only for the first browser and later browsers share it; adding a_
    // before b_ gives HandlerA first pick of each query.
    if (!router_) {
      router_ = CefMessageRouterBrowserSide::Create(CefMessageRouterConfig());
      router_->AddHandler(&a_, false);
      router_->AddHandler(&b_, false);
    }
  }
  // The router is told first so it can drop this browser's pending queries. When the list empties,
  // the handlers are removed before router_ is cleared, and quitting the loop lets
  // CefRunMessageLoop in wWinMain return.
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override {
    if (router_) router_->OnBeforeClose(browser);
    for (auto it = browsers_.begin(); it != browsers_.end(); ++it) {
      if ((*it)->IsSame(browser)) {
        browsers_.erase(it);
        break;
      }
    }
    if (browsers_.empty()) {
      if (router_) {
        router_->RemoveHandler(&a_);
        router_->RemoveHandler(&b_);
      }
      router_ = nullptr;
      CefQuitMessageLoop();
    }
  }

  // Requests.
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                      bool user_gesture, bool is_redirect) override {
    // The router cancels the frame's pending queries before it navigates; returning true blocks
    // any navigation whose URL contains "forbidden".
    if (router_) router_->OnBeforeBrowse(browser, frame);
    return request->GetURL().ToString().find("forbidden") != std::string::npos;
  }
  bool OnCertificateError(CefRefPtr<CefBrowser> browser, cef_errorcode_t cert_error, const CefString& request_url,
                          CefRefPtr<CefSSLInfo> ssl_info, CefRefPtr<CefRequestCallback> callback) override {
    // Returning false for other URLs lets their load fail; only URLs containing "trusted" go ahead
    // despite the certificate error.
    if (request_url.ToString().find("trusted") == std::string::npos) return false;
    callback->Continue(true);
    return true;
  }
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, TerminationStatus status) override {
    if (router_) router_->OnRenderProcessTerminated(browser);
  }

  CefRefPtr<CefResourceRequestHandler> GetResourceRequestHandler(
      CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
      bool is_navigation, bool is_download, const CefString& request_initiator,
      bool& disable_default_handling) override {
    // The same object handles resource loading for every request.
    return this;
  }
  ReturnValue OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                   CefRefPtr<CefRequest> request, CefRefPtr<CefRequestCallback> callback) override {
    // Any resource whose URL contains "cancelme" is cancelled; all others load.
    return request->GetURL().ToString().find("cancelme") != std::string::npos ? RV_CANCEL : RV_CONTINUE;
  }

  // Context menu: one item of the client's own, handled by the client.
  void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) override {
    // A separator goes in only when the engine's menu already has items, so an empty menu does not
    // start with one.
    if (model->GetCount() > 0) model->AddSeparator();
    model->AddItem(MENU_ID_USER_FIRST, "Custom");
  }
  bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefContextMenuParams> params, int command_id, EventFlags event_flags) override {
    // Returning true marks the custom item as handled here; any other command is left to the
    // engine.
    return command_id == MENU_ID_USER_FIRST;
  }

  // Downloads: continued only when the suggested name contains "keep".
  void OnBeforeDownload(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> download_item,
                        const CefString& suggested_name, CefRefPtr<CefBeforeDownloadCallback> callback) override {
    // For example, with --download-dir=C:\d, "keep.txt" is saved to C:\d\keep.txt with no dialog.
    // For other names the callback is never called, so the download does not start.
    if (suggested_name.ToString().find("keep") != std::string::npos)
      callback->Continue(download_dir_ + L"\\" + suggested_name.ToWString(), false);
  }

  // Downloads named "refuse..." are cancelled at their first update (as the client product does).
  void OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> download_item,
                         CefRefPtr<CefDownloadItemCallback> callback) override {
    // find returning 0 means the suggested name begins with "refuse".
    if (download_item->GetSuggestedFileName().ToString().find("refuse") == 0) callback->Cancel();
  }

  // Leaving a page: stays when the page's message contains "stay".
  bool OnBeforeUnloadDialog(CefRefPtr<CefBrowser> browser, const CefString& message_text, bool is_reload,
                            CefRefPtr<CefJSDialogCallback> callback) override {
    // Continue(true) leaves the page and false stays on it; returning true means the client has
    // answered, so no prompt is shown.
    callback->Continue(message_text.ToString().find("stay") == std::string::npos, CefString());
    return true;
  }

  // Keys: F2 is the client's own shortcut.
  bool OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event, CefEventHandle os_event,
                     bool* is_keyboard_shortcut) override {
    // Returning true takes the F2 key-down before the page sees it; all other keys pass through.
    return event.type == KEYEVENT_RAWKEYDOWN && event.windows_key_code == VK_F2;
  }

 private:
  std::wstring download_dir_;
  std::list<CefRefPtr<CefBrowser>> browsers_;
  // Null until the first browser is created and again after the last one closes.
  CefRefPtr<CefMessageRouterBrowserSide> router_;
  // The router stores the addresses of a_ and b_, so both are removed from it before router_ is
  // released.
  HandlerA a_;
  HandlerB b_;
  IMPLEMENT_REFCOUNTING(TestClient);
};

// The same app object runs in each engine process: the browser-process half adjusts switches and
// schemes, and the renderer half runs the renderer side of the query router.
class TestApp : public CefApp, public CefBrowserProcessHandler, public CefRenderProcessHandler {
 public:
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }

  void OnBeforeCommandLineProcessing(const CefString& process_type, CefRefPtr<CefCommandLine> command_line) override {
    // An empty process type means the browser process, and only that process gets the switch that
    // disables the GPU.
    if (process_type.empty()) command_line->AppendSwitch("disable-gpu");
  }
  void OnRegisterCustomSchemes(CefRawPtr<CefSchemeRegistrar> registrar) override {
    // Registers "testscheme" as secure and CORS-enabled.
    registrar->AddCustomScheme("testscheme", CEF_SCHEME_OPTION_SECURE | CEF_SCHEME_OPTION_CORS_ENABLED);
  }
  void OnRenderProcessThreadCreated(CefRefPtr<CefListValue> extra_info) override {
    // Hands a string to each new renderer process at index 0 of its extra information.
    extra_info->SetString(0, "from-browser");
  }

  // Renderer.
  void OnWebKitInitialized() override {
    // The renderer router is built with the same default configuration as the browser side, so the
    // messages of the two halves match.
    router_ = CefMessageRouterRendererSide::Create(CefMessageRouterConfig());
  }
  void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override {
    // Adds the router's query functions to each new script context and removes them when the
    // context is released.
    if (router_) router_->OnContextCreated(browser, frame, context);
  }
  void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override {
    if (router_) router_->OnContextReleased(browser, frame, context);
  }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process, CefRefPtr<CefProcessMessage> message) override {
    return router_ && router_->OnProcessMessageReceived(browser, frame, source_process, message);
  }

 private:
  CefRefPtr<CefMessageRouterRendererSide> router_;
  IMPLEMENT_REFCOUNTING(TestApp);
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  CefMainArgs args(instance);
  CefRefPtr<TestApp> app = new TestApp();
  // Subprocesses return their exit code here and end; the browser process gets a negative value
  // and carries on.
  int code = CefExecuteProcess(args, app.get(), nullptr);
  if (code >= 0) return code;

  CefRefPtr<CefCommandLine> cl = CefCommandLine::GetGlobalCommandLine();
  CefSettings settings;
  settings.no_sandbox = 1;
  // An absent --log-file gives an empty value, which leaves the engine's default log location.
  settings.log_file = cl->GetSwitchValue("log-file");
  CefInitialize(args, settings, app.get(), nullptr);

  std::wstring dir = cl->GetSwitchValue("download-dir").ToWString();
  CefRefPtr<TestClient> client = new TestClient(dir);
  std::wstring url = cl->GetSwitchValue("url").ToWString();
  // A browser is made only when --url is present, even if its value is empty; without it, no
  // browser is created.
  if (cl->HasSwitch("url")) {
    CefWindowInfo info;
    info.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE;
    info.x = info.y = info.width = info.height = CW_USEDEFAULT;
    info.window_name = "Test client";
    CefBrowserHost::CreateBrowser(info, client.get(), url, CefBrowserSettings(), nullptr, nullptr);
  }
  CefRunMessageLoop();
  // Drops this reference to the client before CefShutdown.
  client = nullptr;
  CefShutdown();
  return 0;
}
