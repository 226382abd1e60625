// A page in a real renderer sub-process of the engine stand-in calls window.cefQuery in its main
// frame and in a sub-frame; the browser-side router answers; the page's callbacks get the
// answers. The page is played through the stand-in's automation channel.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/cef/client_app_browser.h"
#include "app_test_util.h"
#include "base/file/file_util.h"
#include "base/util/string_util.h"
#include "include/cef_app.h"
#include "include/cef_client.h"
#include "include/wrapper/cef_closure_task.h"
#include "include/wrapper/cef_message_router.h"

namespace {

// Bounds the whole connect loop and also each single select wait on the channel (20 whole
// seconds).
constexpr int kTimeoutMs = 20000;

// Answers "fail..." with a failure and everything else with "pong:" and the request.
class EchoHandler : public CefMessageRouterBrowserSide::Handler {
 public:
  // Only the first four characters are compared, so "fail-main" is refused with code 7 and
  // "refused", while "ping-main" gets "pong:ping-main". Returning true claims every query for this
  // handler.
  bool OnQuery(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int64 query_id,
               const CefString& request, bool persistent, CefRefPtr<Callback> callback) override {
    const std::string text = request.ToString();
    if (text.compare(0, 4, "fail") == 0)
      callback->Failure(7, "refused");
    else
      callback->Success("pong:" + text);
    return true;
  }
};

// The browser's client: hands process messages to the router, quits the loop when closed.
class TestClient : public CefClient, public CefLifeSpanHandler {
 public:
  // The router uses the default configuration. The handler is added with first set to false, which
  // appends it after any others.
  TestClient() : router_(CefMessageRouterBrowserSide::Create(CefMessageRouterConfig())) {
    router_->AddHandler(&handler_, false);
  }
  // The handler is a member, so it is removed before it is destroyed, while the router can still
  // reach it.
  ~TestClient() override { router_->RemoveHandler(&handler_); }

  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    // Messages from the renderer's side of the query bridge reach the router here, and the router
    // then calls OnQuery.
    return router_->OnProcessMessageReceived(browser, frame, source_process, message);
  }
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override { browser_ = browser; }
  // The router first drops its state for this browser. Quitting the loop then lets
  // CefRunMessageLoop in the test return.
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override {
    router_->OnBeforeClose(browser);
    browser_ = nullptr;
    CefQuitMessageLoop();
  }

  // If no browser was ever created, there is nothing to close, so the loop is quit directly and
  // the test cannot hang.
  void Close() {
    if (browser_)
      browser_->GetHost()->CloseBrowser(true);
    else
      CefQuitMessageLoop();
  }

 private:
  CefRefPtr<CefMessageRouterBrowserSide> router_;
  EchoHandler handler_;
  CefRefPtr<CefBrowser> browser_;

  IMPLEMENT_REFCOUNTING(TestClient);
};

// A blocking client of the automation channel: JSON lines both ways.
class AutomationClient {
 public:
  // Each client starts Winsock and pairs it with WSACleanup in the destructor.
  AutomationClient() {
    WSADATA wsa;
    ::WSAStartup(MAKEWORD(2, 2), &wsa);
  }
  ~AutomationClient() {
    if (socket_ != INVALID_SOCKET)
      ::closesocket(socket_);
    ::WSACleanup();
  }

  // The renderer may not be listening yet, so a fresh socket is tried every 50 ms until the
  // deadline. The first line sent on a connection is the token.
  bool Connect(int port, const std::string& token) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
      socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
      sockaddr_in address = {};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<u_short>(port));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        Json::Value hello;
        hello["token"] = token;
        return Send(hello);
      }
      ::closesocket(socket_);
      socket_ = INVALID_SOCKET;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // An empty indentation makes the writer emit one line, and the newline ends the message. Only a
  // complete send counts as success.
  bool Send(const Json::Value& message) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    const std::string line = Json::writeString(builder, message) + "\n";
    return ::send(socket_, line.data(), static_cast<int>(line.size()), 0) ==
           static_cast<int>(line.size());
  }

  // Sends a command and waits for its reply.
  Json::Value Command(Json::Value command) {
    // Ids start at 1 and grow, and the reply is the first message carrying the same id.
    const int id = next_id_++;
    command["id"] = id;
    if (!Send(command))
      return Json::Value();
    return WaitFor([id](const Json::Value& m) { return m.isMember("id") && m["id"] == id; });
  }

  // The first message, seen before or arriving within the time-out, that |match| accepts;
  // null on time-out.
  Json::Value WaitFor(const std::function<bool(const Json::Value&)>& match) {
    // Messages read while waiting for something else are kept in seen_ and searched first, so no
    // event is lost. They are never removed, so one message can match several waits.
    for (const Json::Value& m : seen_) {
      if (match(m))
        return m;
    }
    Json::Value m;
    while (ReadMessage(&m)) {
      seen_.push_back(m);
      if (match(m))
        return m;
    }
    return Json::Value();
  }

  const std::vector<Json::Value>& seen() const { return seen_; }

 private:
  // Takes one line from the buffer and parses it. Lines that do not parse are skipped. Without a
  // full line, it waits for data. It returns false on a time-out, on a closed connection or on an
  // error. Because each wait restarts the time-out, a stream of non-matching messages can keep
  // WaitFor going beyond kTimeoutMs.
  bool ReadMessage(Json::Value* message) {
    for (;;) {
      const auto end = buffer_.find('\n');
      if (end != std::string::npos) {
        const std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        if (reader->parse(line.data(), line.data() + line.size(), message, &errors))
          return true;
        continue;
      }
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(socket_, &readable);
      timeval timeout = {kTimeoutMs / 1000, 0};
      // Windows ignores select's first argument.
      if (::select(0, &readable, nullptr, nullptr, &timeout) <= 0)
        return false;
      char chunk[4096];
      const int received = ::recv(socket_, chunk, sizeof(chunk), 0);
      if (received <= 0)
        return false;
      buffer_.append(chunk, received);
    }
  }

  SOCKET socket_ = INVALID_SOCKET;
  std::string buffer_;
  std::vector<Json::Value> seen_;
  int next_id_ = 1;
};

// A free port of the loopback interface.
int FreePort() {
  // Binding to port 0 lets the system choose a free port. The socket is closed before returning,
  // so the renderer can bind the port itself.
  WSADATA wsa;
  ::WSAStartup(MAKEWORD(2, 2), &wsa);
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  int length = sizeof(address);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  ::closesocket(s);
  ::WSACleanup();
  return ntohs(address.sin_port);
}

std::wstring FileUrl(const std::wstring& path) {
  std::wstring url = L"file:///" + path;
  for (wchar_t& c : url) {
    if (c == L'\\')
      c = L'/';
  }
  return url;
}

// What the page saw, collected on the automation thread.
struct PageResults {
  bool connected = false;
  // Stays -1 when the main frame never reported a script context.
  int64_t browser = -1;
  Json::Value main_query;
  Json::Value main_answer;
  Json::Value failed_answer;
  Json::Value sub_frame;
  Json::Value sub_context;
  Json::Value sub_answer;
  Json::Value after_exception_answer;
};

bool IsEvent(const Json::Value& m, const char* name) {
  return m.isObject() && m["event"].isString() && m["event"].asString() == name;
}

// Calls window.cefQuery in |frame| and waits for the page's callback.
Json::Value PageQuery(AutomationClient& client, int64_t browser, const Json::Value& frame,
                      const std::string& request, Json::Value* reply = nullptr) {
  // The command's reply carries result.call. The page's answer arrives later as a PageCallback
  // event with the same call. The raw reply goes to |reply| so the test can check the query id,
  // and a reply that is not ok gives a null answer.
  Json::Value command;
  command["cmd"] = "query";
  command["browser"] = static_cast<Json::Int64>(browser);
  command["frame"] = frame;
  command["request"] = request;
  const Json::Value answer = client.Command(command);
  if (reply)
    *reply = answer;
  if (!answer["ok"].asBool())
    return Json::Value();
  const Json::Value call = answer["result"]["call"];
  return client.WaitFor(
      [&call](const Json::Value& m) { return IsEvent(m, "PageCallback") && m["call"] == call; });
}

// Plays the steps in this order: wait for the main frame's context, query it twice, add a child
// frame with the same page, wait for that frame's context and query it, raise an uncaught
// exception in the main frame, then query once more. Only a missing main context stops the
// sequence. Any other failed step just leaves a null result behind.
void PlayPage(int port, const std::string& token, const std::wstring& page_url,
              PageResults* results) {
  AutomationClient client;
  results->connected = client.Connect(port, token);
  if (results->connected) {
    const Json::Value main_context = client.WaitFor([](const Json::Value& m) {
      return IsEvent(m, "OnContextCreated") && m["frame_is_main"].asBool();
    });
    if (!main_context.isNull()) {
      const int64_t browser = main_context["browser"].asInt64();
      results->browser = browser;
      results->main_answer = PageQuery(client, browser, "main", "ping-main", &results->main_query);
      results->failed_answer = PageQuery(client, browser, "main", "fail-main");

      Json::Value add;
      add["cmd"] = "add_frame";
      add["browser"] = static_cast<Json::Int64>(browser);
      add["name"] = "child";
      add["url"] = velt::UTF16ToUTF8(page_url);
      results->sub_frame = client.Command(add);
      // The new frame's identifier comes from the add_frame reply. It both matches the frame's
      // context event and addresses the query to it.
      const Json::Value sub_frame = results->sub_frame["result"];
      results->sub_context = client.WaitFor([&sub_frame](const Json::Value& m) {
        return IsEvent(m, "OnContextCreated") && m["frame"] == sub_frame;
      });
      results->sub_answer = PageQuery(client, browser, sub_frame, "ping-sub");

      Json::Value exception;
      exception["cmd"] = "uncaught_exception";
      exception["browser"] = static_cast<Json::Int64>(browser);
      exception["frame"] = "main";
      exception["message"] = "boom";
      client.Command(exception);
      results->after_exception_answer = PageQuery(client, browser, "main", "after-exception");
    }
  }
}

class RendererBridgeTest : public ::testing::Test {
 protected:
  app_test::ScopedTempDir dir_;
  // Keeps the browser process's settings reads inside a test-owned folder.
  app_test::ScopedLocalAppData app_data_;  // the browser process reads its settings
};

TEST_F(RendererBridgeTest, PagesInEveryFrameReachTheBrowserThroughCefQuery) {
  const std::wstring page = dir_.path() + L"\\page.html";
  ASSERT_GT(velt::WriteWholeFile(page, "<html><body>bridge</body></html>"), 0);
  const int port = FreePort();
  const std::string token = "bridge-test-token";
  // Set before CefInitialize, so every sub-process started by the engine inherits the port and
  // token of the channel.
  ASSERT_EQ(0, _putenv_s("CEF_STANDIN_AUTOMATION", (std::to_string(port) + ":" + token).c_str()));

  CefSettings settings;
  settings.no_sandbox = 1;
  // The sub-processes run the renderer helper that lies next to the test program.
  settings.browser_subprocess_path =
      velt::GetCurrentModuleDirectory() + L"app_renderer_subprocess.exe";
  settings.log_file = dir_.path() + L"\\web_log.txt";
  settings.cache_path = dir_.path();
  settings.locale = "zh-CN";
  CefRefPtr<orbanel_cef::ClientAppBrowser> app = new orbanel_cef::ClientAppBrowser();
  ASSERT_TRUE(CefInitialize(CefMainArgs(::GetModuleHandleW(nullptr)), settings, app.get(), nullptr));

  CefRefPtr<TestClient> client = new TestClient();
  CefWindowInfo window;
  window.SetAsPopup(nullptr, "bridge");
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(window, client.get(), FileUrl(page),
                                            CefBrowserSettings(), nullptr, nullptr));

  PageResults results;
  // The UI thread is busy in CefRunMessageLoop, so the page is played on its own thread. When the
  // page is done, that thread posts Close to the UI thread, and closing the browser quits the
  // loop.
  std::thread page_player([&] {
    PlayPage(port, token, FileUrl(page), &results);
    CefPostTask(TID_UI, base::Closure([client] { client->Close(); }));
  });
  CefRunMessageLoop();
  // The player thread is joined before CefShutdown, so its posted task and its channel are
  // finished first.
  page_player.join();
  CefShutdown();

  ASSERT_TRUE(results.connected);
  // Everything below depends on the main frame having a context, so this check stops the test when
  // it fails.
  ASSERT_GE(results.browser, 0) << "the main frame never got a script context";
  EXPECT_TRUE(results.main_query["ok"].asBool()) << results.main_query.toStyledString();
  EXPECT_GT(results.main_query["result"]["query_id"].asInt(), 0);
  EXPECT_EQ("success", results.main_answer["kind"].asString());
  EXPECT_EQ("pong:ping-main", results.main_answer["response"].asString());

  EXPECT_EQ("failure", results.failed_answer["kind"].asString());
  EXPECT_EQ(7, results.failed_answer["code"].asInt());
  EXPECT_EQ("refused", results.failed_answer["message"].asString());

  EXPECT_TRUE(results.sub_frame["ok"].asBool()) << results.sub_frame.toStyledString();
  EXPECT_FALSE(results.sub_context.isNull()) << "the sub-frame never got a script context";
  EXPECT_FALSE(results.sub_context["frame_is_main"].asBool());
  EXPECT_EQ("success", results.sub_answer["kind"].asString());
  EXPECT_EQ("pong:ping-sub", results.sub_answer["response"].asString());

  // An uncaught exception in the page changes nothing.
  EXPECT_EQ("pong:after-exception", results.after_exception_answer["response"].asString());
}

}  // namespace
