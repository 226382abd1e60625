// Browsers of the engine stand-in in this process, with the test client as
// their renderer: callback order of a navigation, load errors, a replaced
// load and closing.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "include/base/cef_bind.h"
#include "include/cef_app.h"
#include "include/cef_client.h"
#include "include/wrapper/cef_closure_task.h"

namespace {

// Folder of the running program with its trailing separator; SetUp appends the renderer program's
// name to it.
std::wstring ExeDir() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path);
  return p.substr(0, p.find_last_of(L"\\/") + 1);
}

// The process id in the name keeps test processes apart. Every call makes the same folder, and the
// ignored result lets an existing one be reused.
std::wstring TempDir() {
  wchar_t buf[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, buf);
  std::wstring dir = std::wstring(buf) + L"cef_browser_test_" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(dir.c_str(), nullptr);
  return dir;
}

// Overwrites any earlier file of the same name. Inside, the Win32 call is written with :: to reach
// the system function and not this one.
std::wstring WriteFile(const std::wstring& name, const std::string& content) {
  std::wstring path = TempDir() + L"\\" + name;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD n = 0;
  ::WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &n, nullptr);
  CloseHandle(h);
  return path;
}

// Only the separators are changed and nothing is escaped. This matches the address the engine
// reports for a plain path, spaces included.
std::wstring FileUrl(const std::wstring& path) {
  std::wstring url = L"file:///" + path;
  for (auto& c : url)
    if (c == L'\\') c = L'/';
  return url;
}

// One object serves as the client and as all four handlers. Each callback appends its name to
// log_, and the tests compare Joined() against the expected order.
class Recorder : public CefClient, public CefLifeSpanHandler, public CefLoadHandler,
                 public CefRequestHandler, public CefDisplayHandler {
 public:
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }

  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override {
    browser_ = browser;
    Log("AfterCreated");
    // A window procedure gets no object pointer, so the recorder is reached through the static
    // current_ once the browser window's procedure is replaced.
    if (subclass_) {
      HWND hwnd = browser->GetHost()->GetWindowHandle();
      saved_proc_ = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Recorder::SubclassProc)));
      current_ = this;
    }
  }
  bool DoClose(CefRefPtr<CefBrowser> browser) override {
    Log("DoClose");
    // Returning false lets the close go on to OnBeforeClose.
    return false;
  }
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override {
    Log("BeforeClose");
    // Clearing browser_ tells TearDown there is nothing left to close. The quit returns RunLoop to
    // the test.
    browser_ = nullptr;
    CefQuitMessageLoop();
  }
  bool OnBeforeBrowse(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest> request, bool,
                      bool) override {
    Log("BeforeBrowse");
    return false;
  }
  void OnLoadingStateChange(CefRefPtr<CefBrowser>, bool isLoading, bool, bool) override {
    Log(isLoading ? "Loading" : "Loaded");
    // With the default true, RunLoop returns as soon as a load finishes, whether it ended in
    // success or error.
    if (!isLoading && quit_when_loaded_) CefQuitMessageLoop();
  }
  void OnLoadStart(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, TransitionType) override {
    Log("LoadStart");
    load_start_urls_.push_back(frame->GetURL().ToWString());
    // The hook is cleared before it runs, so the load it starts does not trigger it again at its
    // own OnLoadStart.
    if (on_load_start_) {
      auto fn = on_load_start_;
      on_load_start_ = nullptr;
      fn();
    }
  }
  void OnAddressChange(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& url) override {
    Log("Address");
  }
  void OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, int httpStatusCode) override {
    Log("LoadEnd:" + std::to_string(httpStatusCode));
  }
  void OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, ErrorCode errorCode, const CefString&,
                   const CefString&) override {
    Log("LoadError:" + std::to_string(errorCode));
  }

  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CLOSE) current_->Log("WM_CLOSE");
    // Every message, WM_CLOSE included, still goes on to the browser's own window procedure.
    return CallWindowProcW(current_->saved_proc_, hwnd, msg, wp, lp);
  }

  void Log(const std::string& s) { log_.push_back(s); }
  std::string Joined() const {
    std::string out;
    for (const auto& s : log_) out += (out.empty() ? "" : ",") + s;
    return out;
  }

  std::vector<std::string> log_;
  CefRefPtr<CefBrowser> browser_;
  bool quit_when_loaded_ = true;
  bool subclass_ = false;
  std::function<void()> on_load_start_;
  WNDPROC saved_proc_ = nullptr;
  std::vector<std::wstring> load_start_urls_;  // the frame's address in each OnLoadStart
  static Recorder* current_;

 private:
  IMPLEMENT_REFCOUNTING(Recorder);
};
Recorder* Recorder::current_ = nullptr;

class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CefSettings settings;
    settings.no_sandbox = 1;
    // no_sandbox is set and the renderer program is looked for next to this test program.
    settings.browser_subprocess_path = ExeDir() + CefString(CEF_TEST_RENDERER_EXE).ToWString();
    settings.log_file = TempDir() + L"\\web_log.txt";
    ASSERT_TRUE(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, nullptr, nullptr));
    recorder_ = new Recorder();
  }
  void TearDown() override {
    // A browser still open is force-closed, and the loop runs until OnBeforeClose quits it. The
    // engine shuts down only after that.
    if (recorder_->browser_) {
      recorder_->browser_->GetHost()->CloseBrowser(true);
      RunLoop();
    }
    recorder_ = nullptr;
    CefShutdown();
  }
  void Create(const std::wstring& url) {
    CefWindowInfo info;
    info.window_name = "browser test window";
    ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, recorder_.get(), url, CefBrowserSettings(), nullptr, nullptr));
  }
  void RunLoop(int limit_ms = 20000) {
    // The delayed quit caps the wait when no callback ends the loop; any earlier
    // CefQuitMessageLoop from a callback returns first.
    CefPostDelayedTask(TID_UI, base::Bind([] { CefQuitMessageLoop(); }), limit_ms);
    CefRunMessageLoop();
  }
  CefRefPtr<Recorder> recorder_;
};

TEST_F(BrowserTest, NavigationCallbacksComeInOrder) {
  std::wstring url = FileUrl(WriteFile(L"page.html", "<html><head><title>Page title</title></head>"
                                                      "<body><p>Hello &amp; welcome</p></body></html>"));
  Create(url);
  RunLoop();
  // A successful navigation, in this order: the browse is allowed, loading starts, the load
  // starts, the address changes, the load ends with status 200, and loading stops.
  EXPECT_EQ("AfterCreated,BeforeBrowse,Loading,LoadStart,Address,LoadEnd:200,Loaded", recorder_->Joined());
  // The load starts on the committed address, the first load of a browser too.
  EXPECT_EQ(std::vector<std::wstring>{url}, recorder_->load_start_urls_);
  ASSERT_TRUE(recorder_->browser_);
  HWND hwnd = recorder_->browser_->GetHost()->GetWindowHandle();
  wchar_t cls[64] = {}, title[64] = {};
  GetClassNameW(hwnd, cls, 64);
  GetWindowTextW(hwnd, title, 64);
  EXPECT_STREQ(L"CefBrowserWindow", cls);
  EXPECT_STREQ(L"browser test window", title);
  EXPECT_EQ(url, recorder_->browser_->GetMainFrame()->GetURL().ToWString());
}

// Keeps the delivered text and whether it came on the UI thread, then quits the loop so the test
// can check both.
class TextCatcher : public CefStringVisitor {
 public:
  void Visit(const CefString& string) override {
    text = string.ToString();
    on_ui = CefCurrentlyOn(TID_UI);
    CefQuitMessageLoop();
  }
  std::string text;
  bool on_ui = false;

 private:
  IMPLEMENT_REFCOUNTING(TextCatcher);
};

TEST_F(BrowserTest, GetTextAnswersLaterWithThePageText) {
  Create(FileUrl(WriteFile(L"text.html", "<html><title>T</title><body>{\"redirectUrl\":\"x\"}</body></html>")));
  RunLoop();
  ASSERT_TRUE(recorder_->browser_);
  CefRefPtr<TextCatcher> catcher = new TextCatcher();
  recorder_->browser_->GetMainFrame()->GetText(catcher.get());
  // GetText answers later, through the message loop, so nothing has arrived yet.
  EXPECT_EQ("", catcher->text);  // not during the call
  RunLoop();
  EXPECT_EQ("{\"redirectUrl\":\"x\"}", catcher->text);
  EXPECT_TRUE(catcher->on_ui);
}

TEST_F(BrowserTest, AWindowsPathLoadsAsAFileAddress) {
  std::wstring path = WriteFile(L"local page.html", "<html><title>local</title></html>");
  // A plain Windows path, and not an address, is passed in; the expected main-frame address is
  // FileUrl(path).
  Create(path);
  RunLoop();
  EXPECT_EQ("AfterCreated,BeforeBrowse,Loading,LoadStart,Address,LoadEnd:200,Loaded", recorder_->Joined());
  ASSERT_TRUE(recorder_->browser_);
  std::wstring url = recorder_->browser_->GetMainFrame()->GetURL().ToWString();
  EXPECT_EQ(FileUrl(path), url);
}

struct ErrorCase {
  const wchar_t* url;
  int error;
};

TEST_F(BrowserTest, LoadErrorsCarryNetworkErrorCodes) {
  const ErrorCase cases[] = {
      {L"file:///C:/no/such/file.html", ERR_FILE_NOT_FOUND},
      {L"nosuchscheme://x", ERR_UNKNOWN_URL_SCHEME},
      {L"http://127.0.0.1:1/", ERR_CONNECTION_REFUSED},
      // Only loopback hosts are reached; any other host is not resolved.
      {L"http://www.example.com/", ERR_NAME_NOT_RESOLVED},
  };
  Create(L"");
  // The browser starts empty, so the short limit ends this loop through its delayed quit.
  RunLoop(300);
  ASSERT_TRUE(recorder_->browser_);
  for (const auto& c : cases) {
    // Clearing the log makes each case compare only the callbacks of its own load.
    recorder_->log_.clear();
    recorder_->browser_->GetMainFrame()->LoadURL(c.url);
    RunLoop();
    // A failed load still reports Address and ends with Loaded, with LoadError in place of
    // LoadEnd.
    EXPECT_EQ("BeforeBrowse,Loading,LoadStart,Address,LoadError:" + std::to_string(c.error) + ",Loaded",
              recorder_->Joined())
        << CefString(c.url).ToString();
  }
}

// Accepts connections and never answers them.
class SilentServer {
 public:
  // Binding port 0 lets the system pick a free loopback port, which getsockname reads back.
  // Nothing ever accepts, so a request to it never gets an answer.
  SilentServer() {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    listen(listener_, 4);
    int len = sizeof(addr);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentServer() { closesocket(listener_); }
  int port() const { return port_; }

 private:
  SOCKET listener_;
  int port_ = 0;
};

TEST_F(BrowserTest, ALoadReplacedByAnotherEndsAborted) {
  SilentServer server;
  std::wstring slow = L"http://127.0.0.1:" + std::to_wstring(server.port()) + L"/slow";
  std::wstring fast = FileUrl(WriteFile(L"fast.html", "<html><title>fast</title></html>"));
  Create(L"");
  RunLoop(300);
  ASSERT_TRUE(recorder_->browser_);
  recorder_->log_.clear();
  CefRefPtr<CefFrame> frame = recorder_->browser_->GetMainFrame();
  // At the slow load's LoadStart the hook starts the fast load. The slow one then ends with a load
  // error, the fast one completes, and Loading appears only once across both.
  recorder_->on_load_start_ = [frame, fast] { frame->LoadURL(fast); };
  frame->LoadURL(slow);
  RunLoop();
  EXPECT_EQ("BeforeBrowse,Loading,LoadStart,LoadError:-3,BeforeBrowse,LoadStart,Address,Address,LoadEnd:200,Loaded",
            recorder_->Joined());
}

TEST_F(BrowserTest, CloseBrowserSendsWmCloseThenDoCloseThenBeforeClose) {
  // Subclassing lets the log show the WM_CLOSE that a normal close sends to the browser window.
  recorder_->subclass_ = true;
  Create(L"about:blank");
  RunLoop();
  ASSERT_TRUE(recorder_->browser_);
  recorder_->log_.clear();
  recorder_->browser_->GetHost()->CloseBrowser(false);
  RunLoop();
  // A normal close first sends WM_CLOSE to the window, then asks DoClose, and finally calls
  // OnBeforeClose.
  EXPECT_EQ("WM_CLOSE,DoClose,BeforeClose", recorder_->Joined());
}

TEST_F(BrowserTest, ForcedCloseSkipsDoClose) {
  recorder_->subclass_ = true;
  Create(L"about:blank");
  RunLoop();
  ASSERT_TRUE(recorder_->browser_);
  recorder_->log_.clear();
  recorder_->browser_->GetHost()->CloseBrowser(true);
  RunLoop();
  // A forced close records neither WM_CLOSE nor DoClose.
  EXPECT_EQ("BeforeClose", recorder_->Joined());
}

}  // namespace
