// Page loading: the callback order of a navigation, fetching, certificate
// errors, history and the page text.
#include <thread>

#include "browser_impl.h"
#include "engine.h"
#include "http_fetch.h"
#include "include/cef_ssl_info.h"
#include "request_impl.h"
#include "url_fixup.h"

namespace cefstandin {
namespace {

// Carries only the certificate status bits; there is never a certificate object.
class SSLInfoImpl : public CefSSLInfo {
 public:
  explicit SSLInfoImpl(int status) : status_(status) {}
  cef_cert_status_t GetCertStatus() override { return static_cast<cef_cert_status_t>(status_); }
  CefRefPtr<CefX509Certificate> GetX509Certificate() override { return nullptr; }

 private:
  int status_;
  IMPLEMENT_REFCOUNTING(SSLInfoImpl);
};

// Answers a decision once; an unanswered callback that is released refuses.
class RequestCallbackImpl : public CefRequestCallback {
 public:
  explicit RequestCallbackImpl(std::function<void(bool)> fn) : fn_(std::move(fn)) {}
  ~RequestCallbackImpl() override {}
  void Continue(bool allow) override { Answer(allow); }
  void Cancel() override { Answer(false); }

 private:
  // Takes the function under the lock and clears it, so only the first Continue or Cancel has any
  // effect. The decision is then posted to the UI thread.
  void Answer(bool allow) {
    std::function<void(bool)> fn;
    {
      std::lock_guard<std::mutex> g(lock_);
      fn = std::move(fn_);
      fn_ = nullptr;
    }
    if (!fn) return;
    AutomationEvent("CefRequestCallback::Continue").Arg("allow", allow).Send();
    PostInternal(TID_UI, [fn, allow] { fn(allow); });
  }
  std::mutex lock_;
  std::function<void(bool)> fn_;
  IMPLEMENT_REFCOUNTING(RequestCallbackImpl);
};

std::string Lower(std::string s) {
  // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values; only
  // ASCII letters change.
  for (auto& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

// Replaces only these six entities and copies anything else unchanged. The output is not
// rescanned, so "&amp;lt;" becomes "&lt;", and "&copy;" stays as it is.
std::string DecodeEntities(const std::string& s) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}};
  std::string out;
  for (size_t i = 0; i < s.size();) {
    bool done = false;
    if (s[i] == '&') {
      for (const auto& e : kEntities) {
        size_t n = strlen(e.first);
        if (s.compare(i, n, e.first) == 0) {
          out += e.second;
          i += n;
          done = true;
          break;
        }
      }
    }
    if (!done) out += s[i++];
  }
  return out;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  // An empty or all-whitespace string gives an empty string.
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

bool IsHtml(const std::string& mime, const std::string& body) {
  // Declared HTML types count at once. The body is sniffed only when no mime type was given, using
  // its first 256 bytes with case ignored.
  if (mime == "text/html" || mime == "application/xhtml+xml") return true;
  std::string head = Lower(body.substr(0, 256));
  return mime.empty() && (head.find("<html") != std::string::npos || head.find("<!doctype") != std::string::npos);
}

// The visible text of an HTML document: tags, scripts and styles removed.
std::string HtmlText(const std::string& html) {
  // Lowercasing keeps the length unchanged, so indexes into lower and html line up.
  std::string lower = Lower(html);
  std::string out;
  size_t i = 0;
  while (i < html.size()) {
    if (html[i] == '<') {
      // Matching is by prefix on the lowercased text. For these tags the scan jumps to the closing
      // tag and then past its '>', dropping the content. If no closing tag exists, only the
      // opening tag is skipped.
      for (const char* skip : {"script", "style", "title"}) {
        std::string open = std::string("<") + skip;
        if (lower.compare(i, open.size(), open) == 0) {
          size_t close = lower.find(std::string("</") + skip, i);
          if (close != std::string::npos) i = close;
          break;
        }
      }
      size_t end = html.find('>', i);
      // A '<' with no later '>' ends the text at that point.
      if (end == std::string::npos) break;
      i = end + 1;
      continue;
    }
    out += html[i++];
  }
  // Example: "<p>a &amp; b</p>" gives "a & b". Whitespace between words is kept as it is.
  return Trim(DecodeEntities(out));
}

std::string HtmlTitle(const std::string& html) {
  std::string lower = Lower(html);
  // Uses the first title tag; a missing or badly ordered closing tag gives an empty title, for
  // which the caller falls back to the address.
  size_t open = lower.find("<title");
  if (open == std::string::npos) return std::string();
  size_t start = lower.find('>', open);
  size_t close = lower.find("</title", open);
  if (start == std::string::npos || close == std::string::npos || close < start) return std::string();
  return Trim(DecodeEntities(html.substr(start + 1, close - start - 1)));
}

std::wstring LowerW(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(towlower(c));
  return s;
}

// Addresses the engine answers itself, without the network.
bool InternalPage(const std::wstring& url, FetchResult* r) {
  // Returns true when the engine answers the address itself, with r filled in, including any
  // error. False means the network must be used. final_url is set in every case.
  std::wstring u = LowerW(url);
  r->final_url = url;
  if (u == L"about:blank") {
    r->status = 200;
    r->mime = "text/html";
    return true;
  }
  if (u.compare(0, 11, L"devtools://") == 0) {
    r->status = 200;
    r->mime = "text/html";
    r->body = "<html><head><title>DevTools</title></head><body>DevTools</body></html>";
    return true;
  }
  if (u.compare(0, 5, L"data:") == 0) {
    size_t comma = url.find(L',');
    if (comma == std::wstring::npos) {
      r->error = ERR_INVALID_URL;
      return true;
    }
    // The mime type is the part before the first ';', and the body is the rest of the address as
    // written, with no percent decoding. Example: "data:text/plain;charset=utf-8,hi" gives
    // text/plain and "hi".
    std::wstring meta = u.substr(5, comma - 5);
    if (meta.find(L";base64") != std::wstring::npos) {
      r->error = ERR_INVALID_URL;
      return true;
    }
    r->status = 200;
    r->mime = CefString(meta.substr(0, meta.find(L';'))).ToString();
    r->body = CefString(url.substr(comma + 1)).ToString();
    return true;
  }
  // Any other scheme the engine does not fetch ends as an unknown scheme.
  if (!IsFetchableScheme(url)) {
    r->error = ERR_UNKNOWN_URL_SCHEME;
    return true;
  }
  return false;
}

}  // namespace

void BrowserImpl::Navigate(CefRefPtr<FrameImpl> frame, const std::wstring& typed_url,
                           TransitionType transition, bool user_gesture, int history_step) {
  if (destroyed_ || !frame) return;
  // An address that fixes up to nothing ends the call without any callbacks.
  std::wstring url = FixupURL(typed_url);
  if (url.empty()) return;
  if (frame->loading_) {
    // The load in progress is replaced by this one and ends as aborted.
    ++frame->load_seq_;
    // Bumping the sequence in the line above makes the replaced load's late result or timer be
    // ignored.
    frame->loading_ = false;
    if (CefRefPtr<CefLoadHandler> h = load())
      h->OnLoadError(this, frame.get(), ERR_ABORTED, ErrorName(ERR_ABORTED), frame->loading_url_);
    AutomationEvent("OnLoadError")
        .Browser(this)
        .Frame(frame.get())
        .Arg("errorCode", static_cast<int>(ERR_ABORTED))
        .Arg("errorText", ErrorName(ERR_ABORTED))
        .Arg("failedUrl", frame->loading_url_)
        .Send();
  }
  CefRefPtr<RequestImpl> req = new RequestImpl();
  req->SetURL(url);
  req->SetNavigation(frame->is_main_ ? RT_MAIN_FRAME : RT_SUB_FRAME, transition);
  // The handler sees the request read-only, so OnBeforeBrowse cannot rewrite the address.
  req->SetReadOnly(true);
  CefRefPtr<CefRequestHandler> rh = request();
  bool cancel = rh && rh->OnBeforeBrowse(this, frame.get(), req.get(), user_gesture, false);
  AutomationEvent("OnBeforeBrowse")
      .Browser(this)
      .Frame(frame.get())
      .Arg("url", url)
      .Arg("user_gesture", user_gesture)
      .Arg("is_redirect", false)
      .Result(cancel)
      .Send();
  // destroyed_ is checked again because a handler may have closed the browser inside
  // OnBeforeBrowse.
  if (cancel || destroyed_) {
    UpdateLoadingState();
    return;
  }
  frame->loading_ = true;
  frame->loading_url_ = url;
  frame->error_ = 0;
  // This sequence number identifies the load; every later step compares it to the frame's current
  // value and gives up on a mismatch.
  uint64 seq = ++frame->load_seq_;
  if (frame->is_main_) {
    bool reload = (transition & TT_SOURCE_MASK) == TT_RELOAD;
    // A new navigation cuts off the forward entries and appends. Example: [A,B,C] at index 1,
    // navigating to D, gives [A,B,D] at index 2. A reload keeps the list, and a back or forward
    // step only moves the index.
    if (history_step == 0 && !(reload && history_index_ >= 0)) {
      history_.resize(history_index_ + 1);
      history_.push_back(url);
      history_index_ = static_cast<int>(history_.size()) - 1;
    } else if (history_step != 0) {
      history_index_ += history_step;
    }
  }
  // Runs before OnLoadStart so that the loading state is reported first.
  UpdateLoadingState();
  // The navigation commits here: as in the real engine, the frame already has its new address
  // when the load starts, and the address change is reported right after.
  frame->SetURL(url);
  // A main-frame load starts a new document, so its subframes are removed first.
  if (frame->is_main_) DropSubFrames();
  if (CefRefPtr<CefLoadHandler> h = load()) h->OnLoadStart(this, frame.get(), transition);
  AutomationEvent("OnLoadStart")
      .Browser(this)
      .Frame(frame.get())
      .Arg("transition_type", static_cast<int>(transition))
      .Send();
  if (CefRefPtr<CefDisplayHandler> h = display()) h->OnAddressChange(this, frame.get(), url);
  AutomationEvent("OnAddressChange").Browser(this).Frame(frame.get()).Arg("url", url).Send();
  // The old document's script context is released before the fetch, and a new one is created only
  // when a page arrives.
  if (frame->has_context_) {
    Json::Value m;
    m["t"] = "context_released";
    m["frame"] = static_cast<Json::Int64>(frame->id_);
    SendToRenderer(m);
    frame->has_context_ = false;
  }
  if (!renderer_) LaunchRenderer();
  Repaint();
  StartFetch(frame, seq, url, false);
}

void BrowserImpl::DropSubFrames() {
  // The old document's frames go with it: kept, every reload or crash of a page that adds frames
  // would grow the browser (and each new renderer's frame list) for as long as it lives.
  std::vector<CefRefPtr<FrameImpl>> gone(frames_.begin() + 1, frames_.end());
  // Keeps only frames_[0], the main frame; the others are detached, and the renderer is told they
  // are gone.
  frames_.resize(1);
  for (const auto& f : gone) {
    if (f->loading_) {
      // This frame's load ends with no callback, unlike the aborts in Navigate and StopLoad.
      ++f->load_seq_;  // a fetch still under way is ignored when it ends
      f->loading_ = false;
    }
    Json::Value m;
    m["t"] = "frame_removed";
    m["frame"] = static_cast<Json::Int64>(f->id_);
    SendToRenderer(m);
    f->has_context_ = false;
    f->Detach();
  }
}

void BrowserImpl::StartFetch(CefRefPtr<FrameImpl> frame, uint64 seq, const std::wstring& url,
                             bool ignore_cert) {
  int id = id_;
  int64 frame_id = frame->id_;
  CefRefPtr<RequestImpl> req = new RequestImpl();
  req->SetURL(url);
  req->SetNavigation(frame->is_main_ ? RT_MAIN_FRAME : RT_SUB_FRAME, TT_EXPLICIT);
  CefRefPtr<CefResourceRequestHandler> rrh = ResourceHandlerFor(frame, req.get());
  // Runs on the UI thread and looks the browser and frame up by id, so a result for a closed
  // browser or removed frame is dropped.
  auto done = [id, frame_id, seq, url, rrh, req](FetchResult result) {
    CefRefPtr<BrowserImpl> b = FindBrowser(id);
    if (!b) return;
    CefRefPtr<FrameImpl> f = b->FindFrame(frame_id);
    if (rrh && f) b->ReportResourceLoad(rrh, f, req.get(), result);
    b->OnFetchDone(frame_id, seq, url, &result);
  };
  // Only an RV_CANCEL return matters here; the callback passed in ignores its answer. A cancel
  // ends the load as aborted, through a post, so it arrives later, as a fetch result would.
  if (rrh && rrh->OnBeforeResourceLoad(this, frame.get(), req.get(), new RequestCallbackImpl([](bool) {})) == RV_CANCEL) {
    AutomationEvent("OnBeforeResourceLoad").Browser(this).Frame(frame.get()).Arg("url", url).Result("cancel").Send();
    FetchResult aborted;
    aborted.error = ERR_ABORTED;
    PostInternal(TID_UI, [done, aborted] { done(aborted); });
    return;
  }
  FetchResult internal;
  if (InternalPage(url, &internal)) {
    // The handler is told of the unknown scheme, and its allow_os_execution answer is only logged.
    if (internal.error == ERR_UNKNOWN_URL_SCHEME && rrh) {
      // The address is never handed to the operating system, whatever the
      // handler answers.
      bool allow_os_execution = false;
      rrh->OnProtocolExecution(this, frame.get(), req.get(), allow_os_execution);
      AutomationEvent("OnProtocolExecution").Browser(this).Frame(frame.get()).Arg("url", url)
          .Arg("allow_os_execution", allow_os_execution).Send();
    }
    // Internal pages are answered without a thread, but still through a post, so callbacks never
    // run inside Navigate.
    PostInternal(TID_UI, [done, internal] { done(internal); });
    return;
  }
  FetchRequest request;
  request.url = url;
  // Certificate errors are ignored on a retry the client allowed, or when the engine settings say
  // so.
  request.ignore_cert_errors = ignore_cert || Engine().settings.ignore_certificate_errors;
  // A page that does not arrive in time ends as timed out, whatever the
  // platform's own time-outs do; a late answer is then ignored.
  PostInternal(TID_UI, [id, frame_id, seq, url] {
    // Runs NetworkTimeout() + 1000 after the fetch starts. If the same load is still running, it
    // ends as timed out, and the later fetch result then fails the sequence check in OnFetchDone.
    CefRefPtr<BrowserImpl> b = FindBrowser(id);
    CefRefPtr<FrameImpl> f = b ? b->FindFrame(frame_id) : nullptr;
    if (f && f->load_seq_ == seq && f->loading_) b->FinishLoad(f, ERR_TIMED_OUT, 0, url);
  }, NetworkTimeout() + 1000);
  // The blocking fetch runs on its own detached thread, with copies of the request and the
  // completion function, and posts its result back to the UI thread.
  std::thread([request, done] {
    FetchResult result = Fetch(request);
    PostInternal(TID_UI, [done, result] { done(result); });
  }).detach();
}

CefRefPtr<CefResourceRequestHandler> BrowserImpl::ResourceHandlerFor(CefRefPtr<FrameImpl> frame,
                                                                     CefRefPtr<CefRequest> req) {
  bool disable_default = false;
  CefRefPtr<CefResourceRequestHandler> rrh;
  // The browser's request handler is asked first, and the request context's handler only when the
  // first gives none.
  if (CefRefPtr<CefRequestHandler> rh = request())
    rrh = rh->GetResourceRequestHandler(this, frame.get(), req, true, false, CefString(), disable_default);
  if (!rrh && request_context_ && request_context_->GetHandler())
    rrh = request_context_->GetHandler()->GetResourceRequestHandler(this, frame.get(), req, true, false,
                                                                     CefString(), disable_default);
  return rrh;
}

void BrowserImpl::ReportResourceLoad(CefRefPtr<CefResourceRequestHandler> rrh, CefRefPtr<FrameImpl> frame,
                                     CefRefPtr<CefRequest> req, const FetchResult& r) {
  CefRefPtr<ResponseImpl> response = new ResponseImpl();
  response->status_ = r.status;
  response->status_text_ = r.status_text;
  response->mime_ = r.mime;
  response->url_ = r.final_url;
  response->error_ = static_cast<cef_errorcode_t>(r.error);
  // OnResourceResponse is called only on success; completion is always reported, with aborted
  // mapped to UR_CANCELED and any other error to UR_FAILED.
  if (!r.error) rrh->OnResourceResponse(this, frame.get(), req, response.get());
  URLRequestStatus status = r.error == 0 ? UR_SUCCESS : r.error == ERR_ABORTED ? UR_CANCELED : UR_FAILED;
  rrh->OnResourceLoadComplete(this, frame.get(), req, response.get(), status, static_cast<int64>(r.body.size()));
  AutomationEvent("OnResourceLoadComplete").Browser(this).Frame(frame.get()).Arg("url", req->GetURL())
      .Arg("status", static_cast<int>(status)).Send();
}

void BrowserImpl::OnFetchDone(int64 frame_id, uint64 seq, const std::wstring& url, FetchResult* r) {
  CefRefPtr<FrameImpl> frame = FindFrame(frame_id);
  // Stale results are dropped: a closed browser, a removed frame, a newer load, or a load already
  // finished or timed out.
  if (destroyed_ || !frame || frame->load_seq_ != seq || !frame->loading_) return;
  // This range selects the certificate error codes. Such a load waits for the client's decision
  // instead of failing at once.
  if (r->error <= ERR_CERT_COMMON_NAME_INVALID && r->error > ERR_CERT_END) {
    int error = r->error;
    int id = id_;
    CefRefPtr<RequestCallbackImpl> callback = new RequestCallbackImpl([id, frame_id, seq, url, error](bool allow) {
      CefRefPtr<BrowserImpl> b = FindBrowser(id);
      CefRefPtr<FrameImpl> f = b ? b->FindFrame(frame_id) : nullptr;
      if (!f || f->load_seq_ != seq || !f->loading_) return;
      // Allowing refetches under the same sequence with certificate errors ignored; refusing ends
      // the load with the original error.
      if (allow) b->StartFetch(f, seq, url, true);
      else b->FinishLoad(f, error, 0, url);
    });
    CefRefPtr<SSLInfoImpl> ssl = new SSLInfoImpl(r->cert_status);
    CefRefPtr<CefRequestHandler> rh = request();
    bool handled = rh && rh->OnCertificateError(this, static_cast<cef_errorcode_t>(error), url, ssl.get(),
                                                callback.get());
    AutomationEvent("OnCertificateError")
        .Browser(this)
        .Arg("cert_error", error)
        .Arg("request_url", url)
        .Arg("cert_status", r->cert_status)
        .Result(handled)
        .Send();
    // With no handler taking it, the callback refuses through a post, so the load fails
    // asynchronously.
    if (!handled) callback->Cancel();
    return;
  }
  if (r->error) {
    FinishLoad(frame, r->error, 0, url);
    return;
  }
  if (!r->final_url.empty() && r->final_url != url) {
    // The server redirected: the frame shows where it ended up.
    frame->SetURL(r->final_url);
    // After a redirect, the frame's address moves to where the fetch ended and the change is
    // reported.
    if (CefRefPtr<CefDisplayHandler> h = display()) h->OnAddressChange(this, frame.get(), r->final_url);
    AutomationEvent("OnAddressChange").Browser(this).Frame(frame.get()).Arg("url", r->final_url).Send();
  }
  frame->source_ = r->body;
  bool html = IsHtml(r->mime, r->body);
  frame->text_ = html ? HtmlText(r->body) : r->body;
  frame->title_ = html ? HtmlTitle(r->body) : std::string();
  // A page without a title is titled by its requested address.
  if (frame->title_.empty()) frame->title_ = CefString(url).ToString();
  frame->status_ = r->status;
  if (frame->is_main_) {
    if (CefRefPtr<CefDisplayHandler> h = display()) h->OnTitleChange(this, frame->title_);
    AutomationEvent("OnTitleChange").Browser(this).Arg("title", frame->title_).Send();
  }
  // The new document's script context.
  Json::Value m;
  // The renderer gets the new context before FinishLoad reports the load's end.
  m["t"] = "context_created";
  m["frame"] = static_cast<Json::Int64>(frame->id_);
  m["url"] = CefString(url).ToString();
  SendToRenderer(m);
  frame->has_context_ = true;
  FinishLoad(frame, 0, r->status, url);
}

void BrowserImpl::FinishLoad(CefRefPtr<FrameImpl> frame, int error, int status, const std::wstring& url) {
  // Clears loading before the callbacks so that IsLoading is already false inside OnLoadEnd or
  // OnLoadError.
  frame->loading_ = false;
  frame->error_ = error;
  if (error) {
    if (CefRefPtr<CefLoadHandler> h = load())
      h->OnLoadError(this, frame.get(), static_cast<cef_errorcode_t>(error), ErrorName(error), url);
    AutomationEvent("OnLoadError")
        .Browser(this)
        .Frame(frame.get())
        .Arg("errorCode", error)
        .Arg("errorText", ErrorName(error))
        .Arg("failedUrl", url)
        .Send();
  } else {
    if (CefRefPtr<CefLoadHandler> h = load()) h->OnLoadEnd(this, frame.get(), status);
    AutomationEvent("OnLoadEnd").Browser(this).Frame(frame.get()).Arg("httpStatusCode", status).Send();
  }
  // Repaint runs even after destruction; only the loading state report is skipped.
  if (!destroyed_) UpdateLoadingState();
  Repaint();
}

void BrowserImpl::UpdateLoadingState() {
  bool loading = IsLoading();
  // Reported only on a change across all frames, so the load ending on one of two loading frames
  // reports nothing.
  if (loading == was_loading_ || destroyed_) return;
  was_loading_ = loading;
  bool back = CanGoBack(), forward = CanGoForward();
  if (CefRefPtr<CefLoadHandler> h = load()) h->OnLoadingStateChange(this, loading, back, forward);
  AutomationEvent("OnLoadingStateChange")
      .Browser(this)
      .Arg("isLoading", loading)
      .Arg("canGoBack", back)
      .Arg("canGoForward", forward)
      .Send();
}

bool BrowserImpl::IsLoading() {
  for (const auto& f : frames_)
    if (f->loading_) return true;
  return false;
}

// True when some entry lies before the current one; a browser with a single entry, at index 0,
// cannot go back.
bool BrowserImpl::CanGoBack() { return history_index_ > 0; }
bool BrowserImpl::CanGoForward() { return history_index_ + 1 < static_cast<int>(history_.size()); }

void BrowserImpl::GoBack() {
  AutomationEvent("CefBrowser::GoBack").Browser(this).Send();
  // Step -1 makes Navigate move the history index instead of appending.
  if (CanGoBack())
    Navigate(MainFrameImpl(), history_[history_index_ - 1],
             static_cast<TransitionType>(TT_EXPLICIT | TT_FORWARD_BACK_FLAG), false, -1);
}

void BrowserImpl::GoForward() {
  AutomationEvent("CefBrowser::GoForward").Browser(this).Send();
  if (CanGoForward())
    Navigate(MainFrameImpl(), history_[history_index_ + 1],
             static_cast<TransitionType>(TT_EXPLICIT | TT_FORWARD_BACK_FLAG), false, 1);
}

void BrowserImpl::Reload() {
  AutomationEvent("CefBrowser::Reload").Browser(this).Send();
  CefRefPtr<FrameImpl> main = MainFrameImpl();
  // TT_RELOAD with step 0 keeps the history list unchanged once an entry exists.
  if (main && !main->GetURL().empty()) Navigate(main, main->GetURL().ToWString(), TT_RELOAD, false, 0);
}

void BrowserImpl::ReloadIgnoreCache() {
  AutomationEvent("CefBrowser::ReloadIgnoreCache").Browser(this).Send();
  CefRefPtr<FrameImpl> main = MainFrameImpl();
  // Does the same as Reload; the fetch in this engine has no cache to skip.
  if (main && !main->GetURL().empty()) Navigate(main, main->GetURL().ToWString(), TT_RELOAD, false, 0);
}

void BrowserImpl::StopLoad() {
  AutomationEvent("CefBrowser::StopLoad").Browser(this).Send();
  for (const auto& f : frames_) {
    if (!f->loading_) continue;
    // Bumping the sequence makes the pending fetch result and timer be ignored for the load this
    // aborts.
    ++f->load_seq_;
    FinishLoad(f, ERR_ABORTED, 0, f->loading_url_);
  }
}

}  // namespace cefstandin
