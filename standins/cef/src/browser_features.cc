// Context menus, popups, downloads, keys, focus, file dialogs, developer
// tools and the page's side of the query bridge.
#include <windows.h>

#include <commdlg.h>
#include <shlobj.h>

#include <thread>

#include "browser_impl.h"
#include "control/wall_clock.h"
#include "engine.h"
#include "features.h"
#include "http_fetch.h"
#include "include/cef_dialog_handler.h"
#include "include/cef_download_handler.h"
#include "menu_impl.h"
#include "scoped_handle.h"

namespace cefstandin {
namespace {

// Runs the browser-side features that answer client and automation requests: context menus,
// downloads, file dialogs, popups, key and focus events, developer tools and the page query bridge
// to the renderer. Each client callback is paired with an AutomationEvent that records what was
// called and what the client returned. A download is a DownloadJob that waits for the client to
// continue it, then fetches on a background thread and posts the result back to the UI thread. A
// file dialog goes to the client's handler first, then to one preset answer, then to the system
// dialog. Page queries park their reply in page_calls_ under a call number until the renderer
// answers.
std::mutex g_dialog_lock;
// Set by SetFileDialogAnswer and cleared by the next RunFileDialog the client's handler does not
// take, so one stored answer serves one dialog; both fields are touched only under g_dialog_lock.
bool g_has_dialog_answer = false;
Json::Value g_dialog_answer;
// Download ids start at 1, and each Download takes the next one.
std::atomic<uint32> g_next_download_id{1};

// DownloadJob writes these public fields directly, and the getters only read them back.
class DownloadItemImpl : public CefDownloadItem {
 public:
  bool IsValid() override { return true; }
  bool IsInProgress() override { return state == 0; }
  bool IsComplete() override { return state == 1; }
  bool IsCanceled() override { return state == 2; }
  int64 GetCurrentSpeed() override { return 0; }
  int GetPercentComplete() override {
    // Worked examples: total 200 and received 50 gives 25; total 0 on a complete item gives 100;
    // total 0 while in progress gives -1. Total is set only when the fetch ends, so a running
    // download reports -1.
    return total > 0 ? static_cast<int>(received * 100 / total) : (state == 1 ? 100 : -1);
  }
  int64 GetTotalBytes() override { return total; }
  int64 GetReceivedBytes() override { return received; }
  CefTime GetStartTime() override { return start; }
  CefTime GetEndTime() override { return end; }
  CefString GetFullPath() override { return full_path; }
  uint32 GetId() override { return id; }
  CefString GetURL() override { return url; }
  CefString GetOriginalUrl() override { return url; }
  CefString GetSuggestedFileName() override { return suggested; }
  CefString GetContentDisposition() override { return CefString(); }
  CefString GetMimeType() override { return mime; }

  int state = 0;  // 0 in progress, 1 complete, 2 cancelled
  int64 total = 0;
  int64 received = 0;
  // Start time is taken when the item is constructed, in Download, before OnBeforeDownload runs.
  CefTime start = CefTime::Now();
  CefTime end;
  CefString full_path;
  uint32 id = 0;
  CefString url;
  CefString suggested;
  CefString mime;

 private:
  IMPLEMENT_REFCOUNTING(DownloadItemImpl);
};

// Snapshot sent with OnBeforeDownload and every OnDownloadUpdated event.
Json::Value ItemJson(CefRefPtr<DownloadItemImpl> item) {
  Json::Value v;
  v["id"] = item->id;
  v["url"] = item->url.ToString();
  v["mime"] = item->mime.ToString();
  v["full_path"] = item->full_path.ToString();
  v["in_progress"] = item->IsInProgress();
  v["complete"] = item->IsComplete();
  v["canceled"] = item->IsCanceled();
  v["received"] = static_cast<Json::Int64>(item->received);
  return v;
}

// One download: saved only when the client continues it with a path.
class DownloadJob : public CefBeforeDownloadCallback, public CefDownloadItemCallback {
 public:
  // Keeps the browser id, not a pointer, so each Update looks the browser up again and a closed
  // browser gets no handler call.
  DownloadJob(int browser_id, CefRefPtr<DownloadItemImpl> item) : browser_id_(browser_id), item_(item) {}

  // May be called inside OnBeforeDownload or later, from any thread; the work is posted to the UI
  // thread. show_dialog is only logged.
  void Continue(const CefString& download_path, bool show_dialog) override {
    AutomationEvent("CefBeforeDownloadCallback::Continue")
        .Arg("download_path", download_path)
        .Arg("show_dialog", show_dialog)
        .Send();
    // The reference keeps the job alive until the posted task has run.
    CefRefPtr<DownloadJob> self = this;
    std::wstring path = download_path.ToWString();
    RunOnUi([self, path] { self->Start(path); });
  }
  // Posts Finish(2); Finish ignores it if the item already reached a final state.
  void Cancel() override {
    AutomationEvent("CefDownloadItemCallback::Cancel").Arg("id", static_cast<int>(item_->id)).Send();
    CefRefPtr<DownloadJob> self = this;
    RunOnUi([self] { self->Finish(2); });
  }
  void Pause() override {}
  void Resume() override {}

  // After OnBeforeDownload: the first update; a download nobody continued is
  // cancelled.
  void AfterBefore() {
    // First update, still in progress, right after OnBeforeDownload.
    Update();
    CefRefPtr<DownloadJob> self = this;
    PostInternal(TID_UI, [self] {
      // If no Start has set continued_ by the time this task runs, the item is cancelled. A client
      // must therefore continue during OnBeforeDownload or before this task runs.
      if (!self->continued_ && self->item_->state == 0) self->Finish(2);
    });
  }

 private:
  // Always later, as a task: a client that cancels inside OnDownloadUpdated
  // hears of it in the next update, not inside the current one.
  static void RunOnUi(std::function<void()> fn) { PostInternal(TID_UI, fn); }

  void Start(const std::wstring& path) {
    // A second Continue, or one after a cancel, is ignored.
    if (continued_ || item_->state != 0) return;
    continued_ = true;
    std::wstring target = path;
    // An empty path falls back to the suggested name, which CreateFileW resolves against the
    // process's current directory.
    if (target.empty()) target = item_->suggested.ToWString();
    item_->full_path = target;
    // Reports full_path while the item is still in progress.
    Update();
    CefRefPtr<DownloadJob> self = this;
    FetchRequest req;
    req.url = item_->url.ToWString();
    // Fetch and write run on a detached thread so the UI thread is not blocked; the captured self
    // keeps the job alive until the result task below has run.
    std::thread([self, req, target] {
      FetchResult r = Fetch(req);
      bool ok = r.error == 0;
      if (ok) {
        // CREATE_ALWAYS replaces an existing file; share mode 0 keeps others out while writing.
        ScopedHandle h(CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
        ok = h.valid();
        if (ok) {
          DWORD written = 0;
          ok = WriteFile(h.get(), r.body.data(), static_cast<DWORD>(r.body.size()), &written, nullptr) != 0;
        }
      }
      int64 size = static_cast<int64>(r.body.size());
      PostInternal(TID_UI, [self, ok, size, target] {
        // A cancel that arrived during the fetch wins: the file is deleted and no further update
        // is sent.
        if (self->item_->state != 0) {
          if (!ok || self->item_->state == 2) DeleteFileW(target.c_str());
          return;
        }
        // Received and total both become the body size, so on success the percentage goes from -1
        // straight to 100.
        self->item_->received = size;
        self->item_->total = size;
        self->Finish(ok ? 1 : 2);
      });
    }).detach();
  }

  // Only the first move out of state 0 counts, so each item gets exactly one final update.
  void Finish(int state) {
    if (item_->state != 0) return;
    item_->state = state;
    item_->end = CefTime::Now();
    Update();
  }

  void Update() {
    CefRefPtr<BrowserImpl> b = FindBrowser(browser_id_);
    // A missing browser or client skips the handler, but the automation event is still sent.
    CefRefPtr<CefDownloadHandler> h = b && b->GetClient() ? b->GetClient()->GetDownloadHandler() : nullptr;
    if (h) h->OnDownloadUpdated(b.get(), item_.get(), this);
    AutomationEvent("OnDownloadUpdated").Browser(b.get()).ArgJson("item", ItemJson(item_)).Send();
  }

  int browser_id_;
  CefRefPtr<DownloadItemImpl> item_;
  bool continued_ = false;
  IMPLEMENT_REFCOUNTING(DownloadJob);
};

// Delivers the first Continue or Cancel to the run-file-dialog callback; any later call finds cb_
// empty and does nothing.
class FileDialogCallbackImpl : public CefFileDialogCallback {
 public:
  explicit FileDialogCallbackImpl(CefRefPtr<CefRunFileDialogCallback> cb) : cb_(cb) {}
  void Continue(int selected_accept_filter, const std::vector<CefString>& file_paths) override {
    Deliver(selected_accept_filter, file_paths);
  }
  // Cancel is delivered as filter 0 and an empty path list.
  void Cancel() override { Deliver(0, {}); }
  void Deliver(int filter, const std::vector<CefString>& paths) {
    CefRefPtr<CefRunFileDialogCallback> cb = cb_;
    // Cleared before the callback runs, so delivery happens once even if the callback re-enters.
    cb_ = nullptr;
    if (!cb) return;
    Json::Value list(Json::arrayValue);
    for (const auto& p : paths) list.append(p.ToString());
    AutomationEvent("OnFileDialogDismissed").Arg("selected_accept_filter", filter).ArgJson("file_paths", list).Send();
    cb->OnFileDialogDismissed(filter, paths);
  }

 private:
  CefRefPtr<CefRunFileDialogCallback> cb_;
  IMPLEMENT_REFCOUNTING(FileDialogCallbackImpl);
};

// The system's common dialog, modal on the UI thread.
std::vector<CefString> ShowCommonDialog(HWND owner, int mode, const std::wstring& title,
                                        const std::wstring& default_path) {
  std::vector<CefString> out;
  // The low bits select the dialog type; flags such as the overwrite prompt sit above the mask.
  int type = mode & FILE_DIALOG_TYPE_MASK;
  // Folder mode uses the shell folder picker and ignores default_path.
  if (type == FILE_DIALOG_OPEN_FOLDER) {
    BROWSEINFOW bi = {};
    bi.hwndOwner = owner;
    bi.lpszTitle = title.c_str();
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    LPITEMIDLIST pidl = SHBrowseForFolderW(&bi);
    if (pidl) {
      wchar_t path[MAX_PATH] = {};
      if (SHGetPathFromIDListW(pidl, path)) out.push_back(std::wstring(path));
      CoTaskMemFree(pidl);
    }
    return out;
  }
  // A 32768-character buffer leaves room for many multi-select names; the default path is copied
  // in as the initial file name, truncated so the last character stays zero.
  std::vector<wchar_t> buffer(32768, L'\0');
  wcsncpy(buffer.data(), default_path.c_str(), buffer.size() - 1);
  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  // An empty title leaves the system's own title.
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  // OFN_NOCHANGEDIR keeps the dialog from moving the process's current directory, which relative
  // download paths depend on.
  ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR;
  if (type == FILE_DIALOG_SAVE) {
    if (mode & FILE_DIALOG_OVERWRITEPROMPT_FLAG) ofn.Flags |= OFN_OVERWRITEPROMPT;
    if (GetSaveFileNameW(&ofn)) out.push_back(std::wstring(buffer.data()));
    return out;
  }
  ofn.Flags |= OFN_FILEMUSTEXIST;
  if (type == FILE_DIALOG_OPEN_MULTIPLE) ofn.Flags |= OFN_ALLOWMULTISELECT;
  if (!GetOpenFileNameW(&ofn)) return out;
  // A multi-select result holds the directory and then each name, each ending in a zero, with an
  // empty string at the end. For example "C:\d", "a.txt", "b.txt" gives C:\d\a.txt and C:\d\b.txt.
  // A single pick is one full path followed by a zero from the zeroed buffer.
  std::wstring first(buffer.data());
  const wchar_t* p = buffer.data() + first.size() + 1;
  if (!*p) {
    out.push_back(first);
    return out;
  }
  for (; *p; p += wcslen(p) + 1) out.push_back(first + L"\\" + p);
  return out;
}

}  // namespace

// Stores the answer for the next file dialog the client's handler does not take, replacing any
// unused earlier answer. It reads "paths" as an array of strings and an optional "filter".
void SetFileDialogAnswer(const Json::Value& answer) {
  std::lock_guard<std::mutex> g(g_dialog_lock);
  g_has_dialog_answer = true;
  g_dialog_answer = answer;
}

void BrowserImpl::ShowMenuAt(const Json::Value& params, POINT screen) {
  // The position travels in the parameters (client coordinates).
  (void)screen;
  // Command 0 with show set means the user picks from a popup; the reply is discarded.
  ContextMenu(params, 0, true, [](const Json::Value&, const std::string&) {});
}

// Builds the default menu from the navigation state, lets the client edit it, then takes the
// command from automation (nonzero command), from a popup (show), or none. It replies exactly
// once, with an error or with the model and the chosen command.
void BrowserImpl::ContextMenu(const Json::Value& params, int command, bool show,
                              const Automation::Reply& reply) {
  CefRefPtr<FrameImpl> frame = MainFrameImpl();
  // Both URL arguments are the main frame's URL.
  CefRefPtr<CefContextMenuParams> p =
      new ContextMenuParamsImpl(params, frame->GetURL(), frame->GetURL());
  CefRefPtr<MenuModelImpl> model = new MenuModelImpl();
  FillDefaultMenu(p, model, CanGoBack(), CanGoForward());
  CefRefPtr<CefContextMenuHandler> handler = client_ ? client_->GetContextMenuHandler() : nullptr;
  if (handler) handler->OnBeforeContextMenu(this, frame.get(), p, model.get());
  Json::Value items = model->ToJson();
  AutomationEvent("OnBeforeContextMenu")
      .Browser(this)
      .Frame(frame.get())
      .ArgJson("params", params)
      .ArgJson("model", items)
      .Send();
  int chosen = 0;
  if (command != 0) {
    // The test picks an item as the user would: only one that is shown and enabled.
    if (model->GetIndexOf(command) < 0 || !model->IsEnabled(command)) {
      // Still answers OnBeforeContextMenu with OnContextMenuDismissed on the error path.
      reply(Json::Value(), "the menu has no enabled item " + std::to_string(command));
      if (handler) handler->OnContextMenuDismissed(this, frame.get());
      return;
    }
    chosen = command;
  } else if (show && model->GetCount() > 0) {
    HMENU menu = model->BuildMenu();
    // The menu params carry client coordinates, converted here to screen coordinates for the
    // popup.
    POINT pt = {p->GetXCoord(), p->GetYCoord()};
    ClientToScreen(hwnd_, &pt);
    SetForegroundWindow(hwnd_);
    // With TPM_RETURNCMD the chosen item's id is returned, or 0 when the menu is dismissed, and no
    // WM_COMMAND is posted.
    chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, pt.x, pt.y, 0, hwnd_, nullptr);
    DestroyMenu(menu);
  }
  if (chosen != 0) RunMenuCommand(frame, p, chosen);
  // The command may have closed the browser, and a destroyed browser gets no dismissed call.
  if (handler && !destroyed_) handler->OnContextMenuDismissed(this, frame.get());
  Json::Value result;
  result["model"] = items;
  result["command"] = chosen;
  reply(result, std::string());
}

void BrowserImpl::RunMenuCommand(CefRefPtr<FrameImpl> frame, CefRefPtr<CefContextMenuParams> params,
                                 int command) {
  CefRefPtr<CefContextMenuHandler> handler = client_ ? client_->GetContextMenuHandler() : nullptr;
  // The client's OnContextMenuCommand goes first; true stops the standard handling.
  bool handled = handler && handler->OnContextMenuCommand(this, frame.get(), params, command, EVENTFLAG_NONE);
  AutomationEvent("OnContextMenuCommand")
      .Browser(this)
      .Frame(frame.get())
      .Arg("command_id", command)
      .Result(handled)
      .Send();
  if (handled) return;
  // The engine's standard command.
  AutomationEvent("StandardMenuCommand").Browser(this).Arg("command_id", command).Send();
  // Ids not listed here, including client-added items the client did not handle, do nothing.
  switch (command) {
    case MENU_ID_BACK: GoBack(); break;
    case MENU_ID_FORWARD: GoForward(); break;
    case MENU_ID_RELOAD: Reload(); break;
    case MENU_ID_RELOAD_NOCACHE: ReloadIgnoreCache(); break;
    case MENU_ID_STOPLOAD: StopLoad(); break;
    case MENU_ID_UNDO: frame->Undo(); break;
    case MENU_ID_REDO: frame->Redo(); break;
    case MENU_ID_CUT: frame->Cut(); break;
    case MENU_ID_COPY: frame->Copy(); break;
    case MENU_ID_PASTE: frame->Paste(); break;
    case MENU_ID_DELETE: frame->Delete(); break;
    case MENU_ID_SELECT_ALL: frame->SelectAll(); break;
    case MENU_ID_VIEW_SOURCE: frame->ViewSource(); break;
    default: break;
  }
}

// Creates the item and name, asks OnBeforeDownload, then arms the cancel-if-not-continued check.
// It replies with the id at once, before any file is saved.
void BrowserImpl::Download(const std::wstring& url, const std::string& mime,
                           const std::wstring& suggested, const Automation::Reply& reply) {
  CefRefPtr<DownloadItemImpl> item = new DownloadItemImpl();
  item->id = g_next_download_id++;
  item->url = url;
  item->mime = mime;
  std::wstring name = suggested;
  if (name.empty()) {
    size_t slash = url.find_last_of(L'/');
    name = slash == std::wstring::npos ? L"download" : url.substr(slash + 1);
    size_t q = name.find_first_of(L"?#");
    if (q != std::wstring::npos) name.resize(q);
    if (name.empty()) name = L"download";
  }
  item->suggested = name;
  CefRefPtr<DownloadJob> download = new DownloadJob(id_, item);
  CefRefPtr<CefDownloadHandler> handler = client_ ? client_->GetDownloadHandler() : nullptr;
  if (handler) handler->OnBeforeDownload(this, item.get(), name, download.get());
  AutomationEvent("OnBeforeDownload").Browser(this).ArgJson("item", ItemJson(item)).Arg("suggested_name", name).Send();
  download->AfterBefore();
  Json::Value result;
  result["id"] = item->id;
  reply(result, std::string());
}

void BrowserImpl::StartDownload(const CefString& url) {
  AutomationEvent("CefBrowserHost::StartDownload").Browser(this).Arg("url", url).Send();
  int id = id_;
  std::wstring u = url.ToWString();
  // Posted so it can be called from any thread; the browser is looked up again by id, and the mime
  // and name are left empty.
  PostInternal(TID_UI, [id, u] {
    CefRefPtr<BrowserImpl> b = FindBrowser(id);
    if (b) b->Download(u, "", L"", [](const Json::Value&, const std::string&) {});
  });
}

void BrowserImpl::OpenPopup(CefRefPtr<FrameImpl> frame, const std::wstring& url, const std::wstring& name,
                            bool user_gesture, const Automation::Reply& reply) {
  CefWindowInfo info;
  info.SetAsPopup(nullptr, CefString());
  CefRefPtr<CefClient> client = client_;
  CefBrowserSettings settings = settings_;
  CefRefPtr<CefDictionaryValue> extra;
  bool no_js_access = false;
  CefPopupFeatures features;
  CefRefPtr<CefLifeSpanHandler> h = life_span();
  // The client may change info, client, settings and extra, which then create the popup; returning
  // true cancels it. The disposition is fixed at a new foreground tab, and features are defaults.
  bool cancel = h && h->OnBeforePopup(this, frame.get(), url, name, WOD_NEW_FOREGROUND_TAB, user_gesture,
                                      features, info, client, settings, extra, &no_js_access);
  AutomationEvent("OnBeforePopup")
      .Browser(this)
      .Frame(frame.get())
      .Arg("target_url", url)
      .Arg("target_frame_name", name)
      .Arg("user_gesture", user_gesture)
      .Arg("window_name", info.window_name)
      .Result(cancel)
      .Send();
  Json::Value result;
  result["created"] = false;
  if (!cancel) {
    CreateParams params;
    params.window_info = info;
    params.client = client;
    params.url = url;
    params.settings = settings;
    params.extra_info = extra;
    params.request_context = request_context_;
    params.is_popup = true;
    params.opener = hwnd_;
    // Create returns null off the UI thread or if the window fails, and then created stays false.
    CefRefPtr<BrowserImpl> popup = Create(params);
    if (popup) {
      result["created"] = true;
      result["browser"] = popup->GetIdentifier();
    }
  }
  reply(result, std::string());
}

bool BrowserImpl::KeyDown(int key_code, int modifiers, const MSG* msg) {
  CefKeyEvent event;
  event.type = KEYEVENT_RAWKEYDOWN;
  event.windows_key_code = key_code;
  // Without a native message the scan code is 0, and the MSG is built from the key code and the
  // current message time.
  event.native_key_code = msg ? static_cast<int>(msg->lParam) : 0;
  event.modifiers = modifiers;
  MSG os = msg ? *msg : MSG{hwnd_, WM_KEYDOWN, static_cast<WPARAM>(key_code), 0, static_cast<DWORD>(GetMessageTime()), {}};
  bool shortcut = false;
  CefRefPtr<CefKeyboardHandler> h = client_ ? client_->GetKeyboardHandler() : nullptr;
  bool handled = h && h->OnPreKeyEvent(this, event, &os, &shortcut);
  AutomationEvent("OnPreKeyEvent")
      .Browser(this)
      .Arg("type", static_cast<int>(event.type))
      .Arg("windows_key_code", key_code)
      .Arg("modifiers", modifiers)
      .Result(handled)
      .Send();
  // OnKeyEvent runs only when the pre-key handler declined, a handler exists and the browser
  // survived OnPreKeyEvent.
  if (handled || !h || destroyed_) return handled;
  bool after = h->OnKeyEvent(this, event, &os);
  AutomationEvent("OnKeyEvent").Browser(this).Arg("windows_key_code", key_code).Result(after).Send();
  return after;
}

bool BrowserImpl::Focus(FocusSource source) {
  CefRefPtr<CefFocusHandler> h = client_ ? client_->GetFocusHandler() : nullptr;
  // True from OnSetFocus refuses focus. OnGotFocus follows only an accepted focus, and with no
  // handler the focus is accepted.
  bool refused = h && h->OnSetFocus(this, source);
  AutomationEvent("OnSetFocus").Browser(this).Arg("source", static_cast<int>(source)).Result(refused).Send();
  if (!refused && h) h->OnGotFocus(this);
  return !refused;
}

void BrowserImpl::RunFileDialog(FileDialogMode mode, const CefString& title, const CefString& default_file_path,
                                const std::vector<CefString>& accept_filters, int selected_accept_filter,
                                CefRefPtr<CefRunFileDialogCallback> callback) {
  Json::Value filters(Json::arrayValue);
  for (const auto& f : accept_filters) filters.append(f.ToString());
  AutomationEvent("CefBrowserHost::RunFileDialog")
      .Browser(this)
      .Arg("mode", static_cast<int>(mode))
      .Arg("title", title)
      .Arg("default_file_path", default_file_path)
      .ArgJson("accept_filters", filters)
      .Arg("selected_accept_filter", selected_accept_filter)
      .Send();
  int id = id_;
  std::wstring t = title.ToWString(), path = default_file_path.ToWString();
  std::vector<CefString> accept = accept_filters;
  // Arguments are copied into the task because the call returns before the dialog runs. The routes
  // in order are the client handler, the preset answer, then the system dialog.
  PostInternal(TID_UI, [id, mode, t, path, accept, selected_accept_filter, callback] {
    CefRefPtr<BrowserImpl> b = FindBrowser(id);
    // Made even for a vanished browser, so the caller still hears a cancellation.
    CefRefPtr<FileDialogCallbackImpl> cb = new FileDialogCallbackImpl(callback);
    if (!b) {
      cb->Cancel();
      return;
    }
    CefRefPtr<CefDialogHandler> dh = b->client_ ? b->client_->GetDialogHandler() : nullptr;
    // True means the client owns cb and will continue or cancel it later.
    if (dh && dh->OnFileDialog(b.get(), mode, t, path, accept, selected_accept_filter, cb.get())) return;
    Json::Value answer;
    bool preset = false;
    {
      std::lock_guard<std::mutex> g(g_dialog_lock);
      if (g_has_dialog_answer) {
        preset = true;
        answer = g_dialog_answer;
        g_has_dialog_answer = false;
      }
    }
    if (preset) {
      std::vector<CefString> paths;
      // Example preset {"paths":["C:\\a.txt"],"filter":1} delivers one path with filter 1; without
      // "filter" the requested filter is kept.
      for (const auto& p : answer["paths"]) paths.push_back(p.asString());
      cb->Continue(answer.isMember("filter") ? answer["filter"].asInt() : selected_accept_filter, paths);
      return;
    }
    std::vector<CefString> paths = ShowCommonDialog(b->hwnd_, mode, t, path);
    // A cancelled system dialog arrives as Continue with no paths, not as Cancel.
    cb->Continue(selected_accept_filter, paths);
  });
}

void BrowserImpl::ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                               const CefBrowserSettings& settings, const CefPoint& inspect_element_at) {
  AutomationEvent("CefBrowserHost::ShowDevTools")
      .Browser(this)
      .Arg("window_name", windowInfo.window_name)
      .Arg("inspect_x", inspect_element_at.x)
      .Arg("inspect_y", inspect_element_at.y)
      .Send();
  int id = id_;
  CreateParams params;
  params.window_info = windowInfo;
  params.client = client;
  params.url = L"devtools://devtools/inspector.html";
  params.settings = settings;
  params.is_devtools = true;
  params.opener = hwnd_;
  // Posted to the UI thread, where Create must run. An existing, still-registered developer tools
  // browser is brought to the front instead of opening a second one.
  PostInternal(TID_UI, [id, params] {
    CefRefPtr<BrowserImpl> b = FindBrowser(id);
    if (!b) return;
    // devtools_ may point at a closed browser, so the registry says whether it still lives.
    if (b->devtools_ && FindBrowser(b->devtools_->GetIdentifier())) {
      SetForegroundWindow(b->devtools_->hwnd());
      return;
    }
    b->devtools_ = Create(params);
  });
}

void BrowserImpl::CloseDevTools() {
  // Forced close skips before-unload and DoClose for the developer tools browser.
  if (devtools_) devtools_->CloseBrowser(true);
  devtools_ = nullptr;
}

// Counts only a developer tools browser that is still registered.
bool BrowserImpl::HasDevTools() { return devtools_ && FindBrowser(devtools_->GetIdentifier()); }

void BrowserImpl::PageQuery(CefRefPtr<FrameImpl> frame, const std::string& request, bool persistent,
                            const Json::Value& hops, const Automation::Reply& reply) {
  if (!renderer_) {
    reply(Json::Value(), "no renderer");
    return;
  }
  // The call number ties the renderer's page_call_result back to this reply. The reply also runs
  // with an error if the renderer goes away or the browser closes first.
  int call = next_page_call_++;
  page_calls_[call] = [call, reply](const Json::Value& result, const std::string& error) {
    Json::Value r = result;
    // Successful results get the call number added, so the caller can match later page callbacks.
    if (error.empty()) r["call"] = call;
    reply(r, error);
  };
  Json::Value m;
  m["t"] = "page_query";
  m["call"] = call;
  m["frame"] = static_cast<Json::Int64>(frame->id_);
  m["function"] = "cefQuery";
  m["request"] = request;
  m["persistent"] = persistent;
  m["hops"] = hops;
  // Adds this process's timestamp to the hops the caller passed in.
  m["hops"]["ui"] = standin::WallClockStamp();
  SendToRenderer(m);
}

void BrowserImpl::PageCancel(CefRefPtr<FrameImpl> frame, int query_id, const Automation::Reply& reply) {
  if (!renderer_) {
    reply(Json::Value(), "no renderer");
    return;
  }
  int call = next_page_call_++;
  // Unlike PageQuery the reply is stored as is, with no call number added.
  page_calls_[call] = reply;
  Json::Value m;
  m["t"] = "page_cancel";
  m["call"] = call;
  m["frame"] = static_cast<Json::Int64>(frame->id_);
  m["function"] = "cefQueryCancel";
  m["query_id"] = query_id;
  SendToRenderer(m);
}

void BrowserImpl::PageException(CefRefPtr<FrameImpl> frame, const std::string& message) {
  Json::Value m;
  m["t"] = "exception";
  m["frame"] = static_cast<Json::Int64>(frame->id_);
  m["message"] = message;
  // Fire and forget: with no renderer the message is dropped and nothing reports it.
  SendToRenderer(m);
}

}  // namespace cefstandin
