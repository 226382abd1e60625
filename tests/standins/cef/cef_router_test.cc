// The browser side of the query bridge on its own: a fake renderer sends the
// router's process messages and records what comes back.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "include/cef_app.h"
#include "include/wrapper/cef_closure_task.h"
#include "include/wrapper/cef_message_router.h"

namespace {

// One reply the router sent to the page, as FakeFrame decodes it: context and request ids, the
// success flag, and either the success text or a failure code with its message.
struct Sent {
  int context, request;
  bool success;
  std::string response;
  int code;
};

// A frame with only an identifier and a main flag; every other call does nothing or returns null,
// and SendProcessMessage records each reply sent to it.
class FakeFrame : public CefFrame {
 public:
  FakeFrame(int64 id, bool main) : id_(id), main_(main) {}
  bool IsValid() override { return true; }
  void Undo() override {}
  void Redo() override {}
  void Cut() override {}
  void Copy() override {}
  void Paste() override {}
  void Delete() override {}
  void SelectAll() override {}
  void ViewSource() override {}
  void GetSource(CefRefPtr<CefStringVisitor>) override {}
  void GetText(CefRefPtr<CefStringVisitor>) override {}
  void LoadRequest(CefRefPtr<CefRequest>) override {}
  void LoadURL(const CefString&) override {}
  void ExecuteJavaScript(const CefString&, const CefString&, int) override {}
  bool IsMain() override { return main_; }
  bool IsFocused() override { return main_; }
  CefString GetName() override { return CefString(); }
  int64 GetIdentifier() override { return id_; }
  CefRefPtr<CefFrame> GetParent() override { return nullptr; }
  CefString GetURL() override { return "http://127.0.0.1/"; }
  CefRefPtr<CefBrowser> GetBrowser() override { return nullptr; }
  CefRefPtr<CefV8Context> GetV8Context() override { return nullptr; }
  void SendProcessMessage(CefProcessId, CefRefPtr<CefProcessMessage> message) override {
    CefRefPtr<CefListValue> a = message->GetArgumentList();
    // Arguments 0 to 2 are the context id, request id and success flag in both kinds of reply;
    // code stays 0 and response empty until a branch below fills them.
    Sent s{a->GetInt(0), a->GetInt(1), a->GetBool(2), "", 0};
    if (s.success) {
      s.response = a->GetString(3).ToString();
    } else {
      // A failure holds its code in argument 3 and its message in 4, one place later than a
      // success's text.
      s.code = a->GetInt(3);
      s.response = a->GetString(4).ToString();
    }
    sent.push_back(s);
  }
  // Replies in the order the router sent them; the tests index this by reply number.
  std::vector<Sent> sent;

 private:
  int64 id_;
  bool main_;
  IMPLEMENT_REFCOUNTING(FakeFrame);
};

class FakeBrowser : public CefBrowser {
 public:
  explicit FakeBrowser(int id) : id_(id) {}
  CefRefPtr<CefBrowserHost> GetHost() override { return nullptr; }
  bool CanGoBack() override { return false; }
  void GoBack() override {}
  bool CanGoForward() override { return false; }
  void GoForward() override {}
  bool IsLoading() override { return false; }
  void Reload() override {}
  void ReloadIgnoreCache() override {}
  void StopLoad() override {}
  int GetIdentifier() override { return id_; }
  // Two browsers are the same when their identifiers match; a null one matches nothing.
  bool IsSame(CefRefPtr<CefBrowser> that) override { return that && that->GetIdentifier() == id_; }
  bool IsPopup() override { return false; }
  bool HasDocument() override { return true; }
  CefRefPtr<CefFrame> GetMainFrame() override { return nullptr; }
  CefRefPtr<CefFrame> GetFocusedFrame() override { return nullptr; }
  CefRefPtr<CefFrame> GetFrame(int64) override { return nullptr; }
  CefRefPtr<CefFrame> GetFrame(const CefString&) override { return nullptr; }
  size_t GetFrameCount() override { return 0; }
  void GetFrameIdentifiers(std::vector<int64>&) override {}
  void GetFrameNames(std::vector<CefString>&) override {}

 private:
  int id_;
  IMPLEMENT_REFCOUNTING(FakeBrowser);
};

// Claims the requests that start with its prefix; answers "now" at once and
// keeps the others' callbacks.
class Handler : public CefMessageRouterBrowserSide::Handler {
 public:
  explicit Handler(std::string name) : name_(std::move(name)) {}
  bool OnQuery(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, int64 query_id, const CefString& request, bool,
               CefRefPtr<Callback> callback) override {
    std::string r = request.ToString();
    // Every request offered is recorded, claimed or not, so a test can tell whether this handler
    // was asked at all.
    asked.push_back(r);
    // Claims requests that start with the handler's name, or any that start with '*', so "*now"
    // goes to whichever handler the router offers it to first.
    if (r.compare(0, name_.size(), name_) != 0 && r[0] != '*') return false;
    // The router's id for the latest claimed query, which the cancellation test compares with the
    // ids OnQueryCanceled receives.
    last_id = query_id;
    // A request containing "now" is answered at once with the handler's name; any other claimed
    // request leaves its callback in kept, replacing the previous one, for the test to answer.
    if (r.find("now") != std::string::npos) callback->Success(name_);
    else kept = callback;
    return true;
  }
  void OnQueryCanceled(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, int64 query_id) override {
    canceled.push_back(query_id);
  }
  std::vector<std::string> asked;
  std::vector<int64> canceled;
  CefRefPtr<Callback> kept;
  int64 last_id = 0;

 private:
  std::string name_;
};

// Each test starts the engine and makes a router with the default configuration, plus one browser
// (id 1) with a main frame (10) and a sub-frame (11).
class RouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CefSettings settings;
    ASSERT_TRUE(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, nullptr, nullptr));
    router_ = CefMessageRouterBrowserSide::Create(CefMessageRouterConfig());
    browser_ = new FakeBrowser(1);
    main_ = new FakeFrame(10, true);
    sub_ = new FakeFrame(11, false);
  }
  void TearDown() override {
    // The router is released before the engine shuts down.
    router_ = nullptr;
    CefShutdown();
  }
  // Builds the renderer's query message: argument 0 the context id, 1 the request id, 2 the text,
  // 3 the persistent flag; returns whether the router took the message as its own.
  bool Send(CefRefPtr<FakeFrame> frame, int context, int request, const std::string& text, bool persistent = false) {
    CefRefPtr<CefProcessMessage> m = CefProcessMessage::Create("cefQueryMsg");
    m->GetArgumentList()->SetInt(0, context);
    m->GetArgumentList()->SetInt(1, request);
    m->GetArgumentList()->SetString(2, text);
    m->GetArgumentList()->SetBool(3, persistent);
    return router_->OnProcessMessageReceived(browser_.get(), frame.get(), PID_RENDERER, m);
  }
  void Cancel(CefRefPtr<FakeFrame> frame, int context, int request) {
    // The page names a query to cancel only by its context and request ids, not by the router's
    // query id.
    CefRefPtr<CefProcessMessage> m = CefProcessMessage::Create("cefQueryCancelMsg");
    m->GetArgumentList()->SetInt(0, context);
    m->GetArgumentList()->SetInt(1, request);
    router_->OnProcessMessageReceived(browser_.get(), frame.get(), PID_RENDERER, m);
  }
  CefRefPtr<CefMessageRouterBrowserSide> router_;
  CefRefPtr<FakeBrowser> browser_;
  CefRefPtr<FakeFrame> main_, sub_;
};

TEST_F(RouterTest, OffersQueriesInTheOrderHandlersWereAdded) {
  // Created in this order, so a pointer order would differ from the adding order half the time;
  // the adding order is what counts.
  Handler b("b"), a("a");
  router_->AddHandler(&b, false);
  router_->AddHandler(&a, false);
  // Both handlers claim "*now", so the answer "b" shows b, added first, was offered first.
  ASSERT_TRUE(Send(main_, 1, 1, "*now"));
  ASSERT_EQ(1u, main_->sent.size());
  EXPECT_EQ("b", main_->sent[0].response);
  // Once one handler claims a query, the rest are not asked.
  EXPECT_TRUE(a.asked.empty());
  Handler first("f");
  // Passing true puts this handler ahead of those already added, so it now takes "*now".
  router_->AddHandler(&first, true);
  Send(main_, 1, 2, "*now");
  EXPECT_EQ("f", main_->sent[1].response);
}

TEST_F(RouterTest, UnclaimedQueryFailsAsCanceled) {
  Handler a("a");
  router_->AddHandler(&a, false);
  // "nobody" starts with neither "a" nor '*', so no handler claims it and the router fails it
  // itself.
  Send(main_, 3, 7, "nobody");
  ASSERT_EQ(1u, main_->sent.size());
  EXPECT_FALSE(main_->sent[0].success);
  EXPECT_EQ(-1, main_->sent[0].code);
  EXPECT_EQ("The query has been canceled", main_->sent[0].response);
  EXPECT_EQ(3, main_->sent[0].context);
  EXPECT_EQ(7, main_->sent[0].request);
  // A message of any other name is not the router's, so it is reported unhandled.
  EXPECT_FALSE(router_->OnProcessMessageReceived(browser_.get(), main_.get(), PID_RENDERER,
                                                 CefProcessMessage::Create("other")));
}

TEST_F(RouterTest, OneShotQueryTakesOneAnswerLaterAndDropsTheRest) {
  Handler a("a");
  router_->AddHandler(&a, false);
  Send(main_, 1, 1, "a-later");
  EXPECT_TRUE(main_->sent.empty());
  EXPECT_EQ(1, router_->GetPendingCount(browser_.get(), &a));
  // Only the first answer reaches the page; the later success and failure on the same callback
  // send nothing.
  a.kept->Success("first");
  a.kept->Success("second");
  a.kept->Failure(5, "late");
  ASSERT_EQ(1u, main_->sent.size());
  EXPECT_EQ("first", main_->sent[0].response);
  // A null handler counts the pending queries of every handler, and the answered query is no
  // longer one of them.
  EXPECT_EQ(0, router_->GetPendingCount(browser_.get(), nullptr));
}

TEST_F(RouterTest, PersistentQueryTakesAnswersUntilAFailure) {
  Handler a("a");
  router_->AddHandler(&a, false);
  // A persistent query sends each success and stays open until a failure, so the success after the
  // failure is dropped, leaving three replies.
  Send(main_, 1, 1, "a-stream", true);
  a.kept->Success("1");
  a.kept->Success("2");
  a.kept->Failure(9, "end");
  a.kept->Success("3");
  ASSERT_EQ(3u, main_->sent.size());
  EXPECT_EQ(9, main_->sent[2].code);
}

TEST_F(RouterTest, AnswerFromAnotherThreadArrivesOnTheUiThread) {
  Handler a("a");
  router_->AddHandler(&a, false);
  Send(main_, 1, 1, "a-thread");
  CefRefPtr<CefMessageRouterBrowserSide::Callback> cb = a.kept;
  CefPostTask(TID_FILE_BACKGROUND, base::Bind(
                                       [](CefRefPtr<CefMessageRouterBrowserSide::Callback> c) {
                                         c->Success("from file");
                                         // Posted after Success, so a reply the router posts to
                                         // the UI thread is queued ahead of this quit and is sent
                                         // before the loop ends.
                                         CefPostTask(TID_UI, base::Bind([] { CefQuitMessageLoop(); }));
                                       },
                                       cb));
  // A safety stop after 5 s, so a lost reply fails the assertions below instead of hanging the
  // test.
  CefPostDelayedTask(TID_UI, base::Bind([] { CefQuitMessageLoop(); }), 5000);
  CefRunMessageLoop();
  ASSERT_EQ(1u, main_->sent.size());
  EXPECT_EQ("from file", main_->sent[0].response);
}

TEST_F(RouterTest, CancellationsTellTheClaimingHandler) {
  Handler a("a"), b("b");
  router_->AddHandler(&a, false);
  router_->AddHandler(&b, false);
  // The page cancels one query.
  Send(main_, 1, 1, "a-1");
  int64 q1 = a.last_id;
  // The cancellation reaches only a, the handler that claimed the query.
  Cancel(main_, 1, 1);
  EXPECT_EQ(std::vector<int64>{q1}, a.canceled);
  // A sub-frame navigation drops only that frame's queries; the main frame's drops all.
  Send(sub_, 2, 1, "a-sub");
  int64 q_sub = a.last_id;
  Send(main_, 1, 2, "b-main");
  int64 q_main = b.last_id;
  // Navigating the sub-frame cancels only q_sub, leaving b's main-frame query pending.
  router_->OnBeforeBrowse(browser_.get(), sub_.get());
  EXPECT_EQ((std::vector<int64>{q1, q_sub}), a.canceled);
  EXPECT_TRUE(b.canceled.empty());
  // Navigating the main frame cancels the browser's remaining query, q_main.
  router_->OnBeforeBrowse(browser_.get(), main_.get());
  EXPECT_EQ(std::vector<int64>{q_main}, b.canceled);
  // Closing and renderer death.
  Send(main_, 1, 3, "a-3");
  // Closing the browser cancels the pending "a-3", a's third cancellation; the renderer ending
  // below cancels "a-4", the fourth.
  router_->OnBeforeClose(browser_.get());
  EXPECT_EQ(3u, a.canceled.size());
  Send(main_, 1, 4, "a-4");
  router_->OnRenderProcessTerminated(browser_.get());
  EXPECT_EQ(4u, a.canceled.size());
  // Removing a handler cancels its queries and fails them in the page.
  Send(main_, 1, 5, "b-5");
  size_t before = main_->sent.size();
  // b is told of "b-5" as its second cancellation, and unlike a cancellation from the page,
  // removal also sends the page a failure with code -1.
  router_->RemoveHandler(&b);
  EXPECT_EQ(2u, b.canceled.size());
  ASSERT_EQ(before + 1, main_->sent.size());
  EXPECT_EQ(-1, main_->sent.back().code);
  // Nothing was answered to the page for the others.
  for (const auto& s : main_->sent) EXPECT_NE("a", s.response);
}

}  // namespace
