// The page query bridge: the browser-side router that offers queries to its
// handlers, and the renderer-side router that gives every script context
// window.cefQuery and window.cefQueryCancel.
#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "automation.h"
#include "engine.h"
#include "include/wrapper/cef_message_router.h"
#include "live_count.h"
#include "renderer_objects.h"

namespace cefstandin {
namespace {

// The error code and text a page receives when its query is cancelled or when no handler claims
// it.
const int kCanceledErrorCode = -1;
const char kCanceledErrorMessage[] = "The query has been canceled";

class BrowserRouter;

// The answer object handed to a handler. It forwards Success and Failure to the router until
// Detach clears the link, after which answers are only logged as dropped. The lock covers router_
// because a handler may answer from any thread.
class CallbackImpl : public CefMessageRouterBrowserSide::Callback {
 public:
  CallbackImpl(CefRefPtr<BrowserRouter> router, int64 query_id) : router_(router), query_id_(query_id) {}
  void Success(const CefString& response) override;
  void Failure(int error_code, const CefString& error_message) override;
  // The router calls this when the query leaves pending_, so a handler that keeps the callback
  // cannot answer a query that has already ended.
  void Detach() {
    std::lock_guard<std::mutex> g(lock_);
    router_ = nullptr;
  }

 private:
  // Copies the reference under the lock so the caller can use the router after the lock is
  // released.
  CefRefPtr<BrowserRouter> Router() {
    std::lock_guard<std::mutex> g(lock_);
    return router_;
  }
  std::mutex lock_;
  CefRefPtr<BrowserRouter> router_;
  const int64 query_id_;
  // Feeds the automation channel's count of live callbacks.
  LiveCount<CefMessageRouterBrowserSide::Callback> live_;
  IMPLEMENT_REFCOUNTING(CallbackImpl);
};

class BrowserRouter : public CefMessageRouterBrowserSide {
 public:
  // Message names are the configured script function names with "Msg" appended. RendererRouter
  // derives the same names from the same config, so the two sides match.
  explicit BrowserRouter(const CefMessageRouterConfig& config)
      : query_msg_(config.js_query_function.ToString() + "Msg"),
        cancel_msg_(config.js_cancel_function.ToString() + "Msg") {}

  bool AddHandler(Handler* handler, bool first) override {
    // Rejects null and any handler already registered. With first set, the handler is offered new
    // queries before the handlers added earlier.
    if (!handler || std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end())
      return false;
    if (first) handlers_.insert(handlers_.begin(), handler);
    else handlers_.push_back(handler);
    return true;
  }

  bool RemoveHandler(Handler* handler) override {
    auto it = std::find(handlers_.begin(), handlers_.end(), handler);
    if (it == handlers_.end()) return false;
    // The handler hears OnQueryCanceled for each of its pending queries before it is removed, and
    // the page receives the cancel error.
    CancelWhere([&](const Query& q) { return q.handler == handler; }, true);
    // Searched again because OnQueryCanceled calls may have changed handlers_, which would
    // invalidate the first iterator.
    it = std::find(handlers_.begin(), handlers_.end(), handler);
    if (it != handlers_.end()) handlers_.erase(it);
    return true;
  }

  void CancelPending(CefRefPtr<CefBrowser> browser, Handler* handler) override {
    CancelWhere([&](const Query& q) {
      // A null browser or null handler widens the match to all, so CancelPending(nullptr, nullptr)
      // cancels every pending query.
      return (!browser || q.browser_id == browser->GetIdentifier()) && (!handler || q.handler == handler);
    }, true);
  }

  int GetPendingCount(CefRefPtr<CefBrowser> browser, Handler* handler) override {
    int n = 0;
    for (const auto& kv : pending_)
      if ((!browser || kv.second.browser_id == browser->GetIdentifier()) &&
          (!handler || kv.second.handler == handler))
        ++n;
    return n;
  }

  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override {
    // The page is closing, so no answer is sent back; only the claiming handlers are told.
    if (browser) CancelWhere([&](const Query& q) { return q.browser_id == browser->GetIdentifier(); }, false);
  }

  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser) override {
    // The renderer is gone, so handlers are told but no message is sent.
    if (browser) CancelWhere([&](const Query& q) { return q.browser_id == browser->GetIdentifier(); }, false);
  }

  void OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override {
    if (!browser || !frame) return;
    int id = browser->GetIdentifier();
    // A main-frame navigation drops every query of the browser, while a subframe navigation drops
    // only that frame's queries.
    if (frame->IsMain()) {
      CancelWhere([&](const Query& q) { return q.browser_id == id; }, false);
    } else {
      int64 fid = frame->GetIdentifier();
      CancelWhere([&](const Query& q) { return q.browser_id == id && q.frame_id == fid; }, false);
    }
  }

  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    if (!message || !browser) return false;
    std::string name = message->GetName().ToString();
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    // The argument order is context id, request id, request text, persistent flag. A query message
    // with fewer than 4 arguments matches neither branch and returns false.
    if (name == query_msg_ && args->GetSize() >= 4) {
      HandleQuery(browser, frame, args->GetInt(0), args->GetInt(1), args->GetString(2), args->GetBool(3));
      return true;
    }
    if (name == cancel_msg_ && args->GetSize() >= 2) {
      int browser_id = browser->GetIdentifier();
      // A request id of -1, as sent when a context is released, cancels every query of that
      // context.
      int context_id = args->GetInt(0), request_id = args->GetInt(1);
      CancelWhere([&](const Query& q) {
        return q.browser_id == browser_id && q.context_id == context_id &&
               (request_id == -1 || q.request_id == request_id);
      }, false);
      return true;
    }
    return false;
  }

  // Runs on the UI thread, where CallbackImpl posts answers. A failure or a non-persistent success
  // ends the query; a persistent success keeps it pending for further answers.
  void Answer(int64 query_id, bool success, const std::string& response, int code) {
    auto it = pending_.find(query_id);
    if (it == pending_.end()) {
      // The query was answered, cancelled or went away: a late answer is dropped.
      AutomationEvent("Router::AnswerDropped").Arg("query_id", query_id).Arg("success", success).Send();
      return;
    }
    // Copied because the erase below destroys the map entry.
    Query q = it->second;
    if (!success || !q.persistent) {
      pending_.erase(it);
      q.callback->Detach();
    }
    AutomationEvent(success ? "Router::Success" : "Router::Failure")
        .Browser(q.browser)
        .Frame(q.frame)
        .Arg("query_id", query_id)
        .Arg("response", response)
        .Arg("error_code", code)
        .Send();
    SendAnswer(q, success, response, code);
  }

 private:
  // The browser-side record of one query, kept in pending_ under its query id until it is
  // answered, cancelled or unclaimed.
  struct Query {
    int browser_id = 0;
    int64 frame_id = 0;
    int context_id = 0;
    int request_id = 0;
    bool persistent = false;
    Handler* handler = nullptr;
    CefRefPtr<CallbackImpl> callback;
    CefRefPtr<CefBrowser> browser;
    CefRefPtr<CefFrame> frame;
  };

  void HandleQuery(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int context_id,
                   int request_id, const CefString& request, bool persistent) {
    // Query ids start at 1 and only grow, so an id is never reused within one router.
    int64 query_id = next_query_id_++;
    Query q;
    q.browser_id = browser->GetIdentifier();
    q.frame_id = frame ? frame->GetIdentifier() : 0;
    q.context_id = context_id;
    q.request_id = request_id;
    q.persistent = persistent;
    q.callback = new CallbackImpl(this, query_id);
    q.browser = browser;
    q.frame = frame;
    // Stored before any handler sees the query, so a handler that answers inside OnQuery finds it
    // in pending_.
    pending_[query_id] = q;
    // The loop runs over a copy so that handlers added during OnQuery do not shift it; handlers
    // removed during the loop are skipped by the check below.
    std::vector<Handler*> handlers = handlers_;
    bool claimed = false;
    for (size_t i = 0; i < handlers.size() && !claimed; ++i) {
      if (std::find(handlers_.begin(), handlers_.end(), handlers[i]) == handlers_.end()) continue;
      claimed = handlers[i]->OnQuery(browser, frame, query_id, request, persistent, q.callback.get());
      AutomationEvent("Router::OnQuery")
          .Browser(browser)
          .Frame(frame)
          .Arg("handler_index", static_cast<int>(i))
          .Arg("query_id", query_id)
          .Arg("request", request)
          .Arg("persistent", persistent)
          .Result(claimed)
          .Send();
      // Records the claiming handler so that a later cancellation notifies it. If the handler
      // already ended the query inside OnQuery, the entry is gone and nothing is recorded.
      if (claimed) {
        auto it = pending_.find(query_id);
        if (it != pending_.end()) it->second.handler = handlers[i];
      }
    }
    if (!claimed) {
      auto it = pending_.find(query_id);
      // A query that is still pending with no taker is failed in the page with the cancel code and
      // text.
      if (it != pending_.end()) {
        pending_.erase(it);
        q.callback->Detach();
        AutomationEvent("Router::Unclaimed").Browser(browser).Frame(frame).Arg("query_id", query_id).Send();
        SendAnswer(q, false, kCanceledErrorMessage, kCanceledErrorCode);
      }
    }
  }

  // Cancels the matching pending queries: their handlers hear
  // OnQueryCanceled; notify_renderer also fails them in the page.
  template <typename Pred>
  void CancelWhere(Pred pred, bool notify_renderer) {
    // Matches are collected first and handlers called afterwards, so a handler that re-enters the
    // router from OnQueryCanceled does not disturb this walk over pending_.
    std::vector<std::pair<int64, Query>> gone;
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (pred(it->second)) {
        gone.emplace_back(it->first, it->second);
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& g : gone) {
      g.second.callback->Detach();
      // A null handler means no handler had claimed the query yet, for example a cancel arriving
      // during OnQuery, so there is no one to tell.
      if (g.second.handler) {
        g.second.handler->OnQueryCanceled(g.second.browser, g.second.frame, g.first);
        AutomationEvent("Router::OnQueryCanceled")
            .Browser(g.second.browser)
            .Frame(g.second.frame)
            .Arg("query_id", g.first)
            .Send();
      }
      if (notify_renderer) SendAnswer(g.second, false, kCanceledErrorMessage, kCanceledErrorCode);
    }
  }

  // Replies reuse the query message name toward the renderer. Success sends context, request, true
  // and the response; failure sends context, request, false, the code and the message. Without a
  // frame nothing is sent.
  void SendAnswer(const Query& q, bool success, const std::string& response, int code) {
    if (!q.frame) return;
    CefRefPtr<CefProcessMessage> m = CefProcessMessage::Create(query_msg_);
    CefRefPtr<CefListValue> args = m->GetArgumentList();
    args->SetInt(0, q.context_id);
    args->SetInt(1, q.request_id);
    args->SetBool(2, success);
    if (success) {
      args->SetString(3, response);
    } else {
      args->SetInt(3, code);
      args->SetString(4, response);
    }
    q.frame->SendProcessMessage(PID_RENDERER, m);
  }

  const std::string query_msg_;
  const std::string cancel_msg_;
  std::vector<Handler*> handlers_;
  std::map<int64, Query> pending_;
  int64 next_query_id_ = 1;
  IMPLEMENT_REFCOUNTING(BrowserRouter);
};

void CallbackImpl::Success(const CefString& response) {
  // Converts the text here and posts the answer to the UI thread, where pending_ is touched,
  // unless this call is already on it.
  CefRefPtr<BrowserRouter> router = Router();
  int64 id = query_id_;
  std::string text = response.ToString();
  if (!router) {
    AutomationEvent("Router::AnswerDropped").Arg("query_id", id).Arg("success", true).Send();
    return;
  }
  if (CefCurrentlyOn(TID_UI)) router->Answer(id, true, text, 0);
  else PostInternal(TID_UI, [router, id, text] { router->Answer(id, true, text, 0); });
}

void CallbackImpl::Failure(int error_code, const CefString& error_message) {
  CefRefPtr<BrowserRouter> router = Router();
  int64 id = query_id_;
  std::string text = error_message.ToString();
  if (!router) {
    AutomationEvent("Router::AnswerDropped").Arg("query_id", id).Arg("success", false).Send();
    return;
  }
  if (CefCurrentlyOn(TID_UI)) router->Answer(id, false, text, error_code);
  else PostInternal(TID_UI, [router, id, text, error_code] { router->Answer(id, false, text, error_code); });
}

// The script-side half. pending_ is keyed by context id and then by request id, and each PageQuery
// keeps the page's success and failure functions.
class RendererRouter : public CefMessageRouterRendererSide {
 public:
  explicit RendererRouter(const CefMessageRouterConfig& config)
      : query_fn_(config.js_query_function.ToString()),
        cancel_fn_(config.js_cancel_function.ToString()),
        query_msg_(query_fn_ + "Msg"),
        cancel_msg_(cancel_fn_ + "Msg") {}

  int GetPendingCount(CefRefPtr<CefBrowser> browser, CefRefPtr<CefV8Context> context) override {
    // For a context that is not a V8ContextImpl, null included, the count covers every context.
    auto* ctx = dynamic_cast<V8ContextImpl*>(context.get());
    if (ctx) {
      auto it = pending_.find(ctx->id());
      return it == pending_.end() ? 0 : static_cast<int>(it->second.size());
    }
    int n = 0;
    for (const auto& kv : pending_) n += static_cast<int>(kv.second.size());
    return n;
  }

  void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override {
    auto* ctx = dynamic_cast<V8ContextImpl*>(context.get());
    if (!ctx) return;
    CefRefPtr<RendererRouter> self = this;
    int context_id = ctx->id();
    CefRefPtr<CefFrame> target = frame;
    // Each context's functions capture its id, its frame and a reference to the router, so the
    // router stays alive while those functions exist.
    ctx->SetQueryFunction(query_fn_, [self, context_id, target](const PageQuery& q) {
      return self->Query(context_id, target, q);
    });
    ctx->SetCancelFunction(cancel_fn_, [self, context_id, target](int request_id) {
      self->Cancel(context_id, target, request_id);
    });
  }

  void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override {
    auto* ctx = dynamic_cast<V8ContextImpl*>(context.get());
    if (!ctx) return;
    // The browser side is told only when the context still had queries waiting.
    auto it = pending_.find(ctx->id());
    if (it == pending_.end()) return;
    pending_.erase(it);
    // The browser side forgets the released context's queries.
    CefRefPtr<CefProcessMessage> m = CefProcessMessage::Create(cancel_msg_);
    // Request id -1 asks the browser side to cancel all of this context's queries.
    m->GetArgumentList()->SetInt(0, ctx->id());
    m->GetArgumentList()->SetInt(1, -1);
    if (frame) frame->SendProcessMessage(PID_BROWSER, m);
  }

  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    if (!message || message->GetName().ToString() != query_msg_) return false;
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    // Once the name matches, the message is treated as handled even when it is short or belongs to
    // a context or request no longer known.
    if (args->GetSize() < 4) return true;
    int context_id = args->GetInt(0), request_id = args->GetInt(1);
    bool success = args->GetBool(2);
    auto ctx = pending_.find(context_id);
    if (ctx == pending_.end()) return true;
    auto it = ctx->second.find(request_id);
    if (it == ctx->second.end()) return true;
    PageQuery q = it->second;
    // A persistent query stays after a success. An emptied context is dropped, so GetPendingCount
    // and a later release do not see it.
    if (!success || !q.persistent) ctx->second.erase(it);
    if (ctx->second.empty()) pending_.erase(ctx);
    // The page functions run after the bookkeeping, so a function that starts a new query or
    // cancels another sees the current state.
    if (success) {
      if (q.on_success) q.on_success(args->GetString(3).ToString());
    } else if (q.on_failure) {
      q.on_failure(args->GetInt(3), args->GetString(4).ToString());
    }
    return true;
  }

 private:
  int Query(int context_id, CefRefPtr<CefFrame> frame, const PageQuery& q) {
    // One counter serves every context and starts at 1. The returned id is what the page passes to
    // its cancel function.
    int request_id = next_request_id_++;
    pending_[context_id][request_id] = q;
    CefRefPtr<CefProcessMessage> m = CefProcessMessage::Create(query_msg_);
    CefRefPtr<CefListValue> args = m->GetArgumentList();
    args->SetInt(0, context_id);
    args->SetInt(1, request_id);
    args->SetString(2, q.request);
    args->SetBool(3, q.persistent);
    frame->SendProcessMessage(PID_BROWSER, m);
    return request_id;
  }

  void Cancel(int context_id, CefRefPtr<CefFrame> frame, int request_id) {
    auto ctx = pending_.find(context_id);
    // Cancelling an unknown or already answered request does nothing, and sends no message.
    if (ctx == pending_.end() || !ctx->second.erase(request_id)) return;
    if (ctx->second.empty()) pending_.erase(ctx);
    CefRefPtr<CefProcessMessage> m = CefProcessMessage::Create(cancel_msg_);
    m->GetArgumentList()->SetInt(0, context_id);
    m->GetArgumentList()->SetInt(1, request_id);
    frame->SendProcessMessage(PID_BROWSER, m);
  }

  const std::string query_fn_;
  const std::string cancel_fn_;
  const std::string query_msg_;
  const std::string cancel_msg_;
  std::map<int, std::map<int, PageQuery>> pending_;
  int next_request_id_ = 1;
  IMPLEMENT_REFCOUNTING(RendererRouter);
};

}  // namespace
}  // namespace cefstandin

CefRefPtr<CefMessageRouterBrowserSide> CefMessageRouterBrowserSide::Create(
    const CefMessageRouterConfig& config) {
  // Each call gives a separate router with its own handlers and pending queries.
  return new cefstandin::BrowserRouter(config);
}

CefRefPtr<CefMessageRouterRendererSide> CefMessageRouterRendererSide::Create(
    const CefMessageRouterConfig& config) {
  return new cefstandin::RendererRouter(config);
}
