// The chat assistant: opening and closing, following a fake messenger's chat window, and typing
// into it only when it is in front and the clipboard holds the text.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/service/chat_helper.h"
#include "app/service/chat_window_rules.h"
#include "app/service/setting_service.h"
#include "app/utils/app_util.h"
#include "app/utils/server_conf.h"
#include "app_test_util.h"
#include "base/file/file_util.h"

namespace orbanel_service {
namespace {

TEST(ChatWindowRulesTest, OnlyQqChatWindowsAreFollowed) {
  struct Case {
    const wchar_t* title;
    bool chat;
  } cases[] = {
      {L"Alice", true},
      {L"", false},
      {L"消息管理器", false},
      {L"消息管理器 - 全部", false},
      {L"QQ电话 - Bob", false},
      {L"QQ电话", true},
      {L"Bob 的 收藏", false},
      {L" 的 收藏", true},  // only after the first character
      {L"Carol的收藏", true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.chat, IsQqChatTitle(c.title)) << c.title;
}

TEST(ChatWindowRulesTest, DockRectangles) {
  const RECT target = {100, 50, 600, 450};
  const RECT wechat = DockRect(kDockWeChat, target, 410);
  EXPECT_EQ(600, wechat.left);
  EXPECT_EQ(50, wechat.top);
  EXPECT_EQ(1010, wechat.right);
  EXPECT_EQ(456, wechat.bottom);  // 6 pixels taller
  const RECT qq = DockRect(kDockQq, target, 410);
  EXPECT_EQ(594, qq.left);
  EXPECT_EQ(56, qq.top);
  EXPECT_EQ(1004, qq.right);
  EXPECT_EQ(450, qq.bottom);  // 6 lower and 6 shorter: same bottom
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Pumps until |done| or 10 s.
bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The browser side: the assistant's "browser" is a plain window of the engine's class.
class FakeHost : public ChatHelperHost {
 public:
  struct Entry {
    std::function<void(HWND)> callback;
  };
  class FakeRegistration : public Registration {
   public:
    FakeRegistration(std::list<Entry>* list, std::list<Entry>::iterator it) : list_(list), it_(it) {}
    ~FakeRegistration() override { list_->erase(it_); }

   private:
    std::list<Entry>* list_;
    std::list<Entry>::iterator it_;
  };

  void PostDelayedTask(std::function<void()> task, int delay_ms) override {
    delays.push_back(delay_ms);
  }
  bool CreateAssistantBrowser(const std::string& url, const std::wstring& title, int width,
                              int height) override {
    created_url = url;
    created_width = width;
    created_height = height;
    window = CreateWindowExW(WS_EX_TOOLWINDOW, ChatHelper::kWindowClass, title.c_str(),
                             WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, width, height, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    return window != nullptr;
  }
  std::unique_ptr<Registration> AddBrowserClosedCallback(
      std::function<void(HWND)> callback) override {
    closed.push_back(Entry{std::move(callback)});
    return std::unique_ptr<Registration>(new FakeRegistration(&closed, std::prev(closed.end())));
  }
  void NotifyClosed(HWND closing) {
    for (Entry& e : closed) e.callback(closing);
  }

  std::vector<int> delays;
  std::string created_url;
  int created_width = 0;
  int created_height = 0;
  HWND window = nullptr;
  std::list<Entry> closed;
};

// One fake messenger process and its log.
class Messenger {
 public:
  Messenger(const std::wstring& cls, const std::wstring& title, RECT rect,
            bool maximize_box = true)
      : cls_(cls), title_(title) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    log_ = std::wstring(temp) + L"fake_messenger_" + std::to_wstring(GetTickCount()) + L".log";
    DeleteFileW(log_.c_str());
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path(exe);
    path = path.substr(0, path.rfind(L'\\') + 1) + L"fake_messenger.exe";
    std::wstring command = L"\"" + path + L"\" \"" + cls + L"\" \"" + title + L"\" " +
                           std::to_wstring(rect.left) + L" " + std::to_wstring(rect.top) + L" " +
                           std::to_wstring(rect.right - rect.left) + L" " +
                           std::to_wstring(rect.bottom - rect.top) + L" \"" + log_ + L"\"" +
                           (maximize_box ? L" maximizebox" : L"");
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    if (CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process_)) {
      CloseHandle(process_.hThread);
      WaitFor([this] { return Log().find("ready") != std::string::npos; });
      window = FindWindowW(cls_.c_str(), title_.c_str());
    }
  }
  ~Messenger() {
    if (window) PostMessageW(window, WM_CLOSE, 0, 0);
    if (process_.hProcess) {
      if (WaitForSingleObject(process_.hProcess, 5000) != WAIT_OBJECT_0)
        TerminateProcess(process_.hProcess, 1);
      CloseHandle(process_.hProcess);
    }
    DeleteFileW(log_.c_str());
  }
  std::string Log() const {
    std::string text;
    velt::ReadWholeFile(log_, text);
    return text;
  }
  bool WaitLog(const std::string& expected) {
    return WaitFor([&] { return Log() == expected; });
  }
  RECT Rect() const {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
  }

  HWND window = nullptr;

 private:
  std::wstring cls_;
  std::wstring title_;
  std::wstring log_;
  PROCESS_INFORMATION process_ = {};
};

class ChatHelperTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring dir = std::wstring(temp) + L"chat_helper_test\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    SetLocalAppDataDirForTesting(dir);
    WNDCLASSW cls = {};
    cls.lpfnWndProc = &DefWindowProcW;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = ChatHelper::kWindowClass;
    RegisterClassW(&cls);
    ServerConf::GetInstance()->SetDomain("https://acme.example", false);
  }

  void SetUp() override {
    helper_.reset(new ChatHelper());
    helper_->SetHostForTesting(&host_);
    settings()->SetIntAndSave("chatHelperOpen", 1);
    settings()->document["useCtrlEnter"] = true;
  }
  void TearDown() override {
    if (IsWindow(host_.window)) DestroyWindow(host_.window);
    helper_.reset();
    Pump();
  }

  SettingService* settings() { return SettingService::GetInstance(); }
  bool OpenFlag() { return settings()->GetBool("chatHelperOpen"); }
  RECT AssistantRect() {
    RECT rect = {};
    GetWindowRect(host_.window, &rect);
    return rect;
  }
  // Opens the assistant and lets the first tick centre it (no chat window in front).
  void OpenCentred() {
    ASSERT_TRUE(helper_->Toggle());
    helper_->FollowTick();
    ASSERT_TRUE(IsWindowVisible(host_.window));
  }

  FakeHost host_;
  std::unique_ptr<ChatHelper> helper_;
};

TEST_F(ChatHelperTest, ToggleOpensThenClosesAndTheLoopEndsWithTheWindow) {
  ASSERT_TRUE(helper_->Toggle());
  EXPECT_FALSE(OpenFlag());
  EXPECT_EQ("https://acme.example/helper/quickinput/person", host_.created_url);
  const HDC screen = GetDC(nullptr);
  const float dpi = GetDeviceCaps(screen, LOGPIXELSX) / 96.0f;
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(static_cast<int>(410 * dpi), host_.created_width);
  EXPECT_EQ(static_cast<int>(600 * dpi), host_.created_height);
  EXPECT_EQ(std::vector<int>{100}, host_.delays);
  EXPECT_EQ(host_.window, ChatHelper::FindAssistantWindow());

  // First tick, nothing in front to follow: shown in the middle of the work area.
  helper_->FollowTick();
  EXPECT_TRUE(IsWindowVisible(host_.window));
  RECT work = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const RECT rect = AssistantRect();
  EXPECT_NEAR((work.left + work.right) / 2, (rect.left + rect.right) / 2, 1);
  EXPECT_NEAR((work.top + work.bottom) / 2, (rect.top + rect.bottom) / 2, 1);
  EXPECT_EQ(2u, host_.delays.size());

  // Toggling again closes the window; the next tick finds none and posts no further tick.
  EXPECT_FALSE(helper_->Toggle());
  EXPECT_TRUE(OpenFlag());
  EXPECT_TRUE(WaitFor([this] { return !IsWindow(host_.window); }));
  helper_->FollowTick();
  EXPECT_EQ(2u, host_.delays.size());
  EXPECT_FALSE(helper_->shown());

  // The flag says open but no window exists: toggling only corrects the flag.
  settings()->SetIntAndSave("chatHelperOpen", 0);
  EXPECT_FALSE(helper_->Toggle());
  EXPECT_TRUE(OpenFlag());
}

TEST_F(ChatHelperTest, EveryCloseOfTheAssistantIsSeen) {
  ASSERT_TRUE(helper_->Toggle());
  ASSERT_EQ(1u, host_.closed.size());
  host_.NotifyClosed(GetDesktopWindow());  // another browser closes first
  EXPECT_FALSE(OpenFlag());
  host_.NotifyClosed(host_.window);
  EXPECT_TRUE(OpenFlag());
  // Opened again later, closed again: still seen.
  settings()->SetIntAndSave("chatHelperOpen", 0);
  host_.NotifyClosed(host_.window);
  EXPECT_TRUE(OpenFlag());
  EXPECT_EQ(1u, host_.closed.size());
}

TEST_F(ChatHelperTest, FollowsWeChatAndHidesWhileItIsMinimised) {
  OpenCentred();
  Messenger wechat(L"ChatWnd", L"Ann", RECT{100, 80, 600, 480});
  ASSERT_TRUE(wechat.window);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == wechat.window; }));
  helper_->FollowTick();
  const RECT target = wechat.Rect();
  const RECT rect = AssistantRect();
  EXPECT_EQ(kDockWeChat, helper_->dock_kind());
  EXPECT_EQ(wechat.window, helper_->dock_target());
  EXPECT_EQ(target.right, rect.left);
  EXPECT_EQ(target.top, rect.top);
  EXPECT_EQ(target.bottom - target.top + 6, rect.bottom - rect.top);
  EXPECT_EQ(host_.created_width, rect.right - rect.left);
  EXPECT_EQ(wechat.window, GetForegroundWindow());  // docking never takes the focus

  // Minimised, and the agent works in another program.
  ShowWindow(wechat.window, SW_MINIMIZE);
  HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                               200, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetForegroundWindow(other);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == other; }));
  helper_->FollowTick();
  EXPECT_FALSE(IsWindowVisible(host_.window));
  EXPECT_FALSE(helper_->shown());

  ShowWindow(wechat.window, SW_RESTORE);
  SetForegroundWindow(wechat.window);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == wechat.window; }));
  helper_->FollowTick();
  EXPECT_TRUE(IsWindowVisible(host_.window));
  EXPECT_EQ(wechat.window, GetForegroundWindow());
  DestroyWindow(other);
}

TEST_F(ChatHelperTest, FollowsQqChatWindowsOnly) {
  OpenCentred();
  {
    Messenger manager(L"TXGuiFoundation", L"消息管理器", RECT{50, 50, 450, 450});
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == manager.window; }));
    helper_->FollowTick();
    EXPECT_EQ(kDockNone, helper_->dock_kind());
  }
  Messenger qq(L"TXGuiFoundation", L"Alice", RECT{200, 100, 700, 600});
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == qq.window; }));
  helper_->FollowTick();
  EXPECT_EQ(kDockQq, helper_->dock_kind());
  const RECT target = qq.Rect();
  const RECT rect = AssistantRect();
  EXPECT_EQ(target.right - 6, rect.left);
  EXPECT_EQ(target.top + 6, rect.top);
  EXPECT_EQ(target.bottom, rect.bottom);
}

TEST_F(ChatHelperTest, TypesIntoTheChatWindowInFront) {
  OpenCentred();
  Messenger wechat(L"ChatWnd", L"Ann", RECT{100, 80, 600, 480});
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == wechat.window; }));
  helper_->FollowTick();
  ASSERT_EQ(wechat.window, helper_->dock_target());
  const RECT target = wechat.Rect();
  const std::string click = "click " + std::to_string((target.right - target.left) / 2) + " " +
                            std::to_string(target.bottom - target.top - 60) + "\n";

  helper_->SendMessage("\xE4\xBD\xA0\xE5\xA5\xBD a'b", true);  // 你好 a'b
  std::string expected = "ready\n" + click + "paste \xE4\xBD\xA0\xE5\xA5\xBD a'b\nenter\n";
  EXPECT_TRUE(wechat.WaitLog(expected)) << wechat.Log();

  settings()->document["useCtrlEnter"] = false;
  helper_->SendMessage("two", true);
  expected += click + "paste two\nctrl+enter\n";
  EXPECT_TRUE(wechat.WaitLog(expected)) << wechat.Log();

  helper_->SendMessage("three", false);
  expected += click + "paste three\n";
  EXPECT_TRUE(wechat.WaitLog(expected)) << wechat.Log();

  // Another program holds the clipboard: the old clipboard is never pasted.
  {
    app_test::ScopedClipboardHolder holder;
    ASSERT_TRUE(holder.is_holding());
    helper_->SendMessage("four", true);
  }
  expected += click;
  Sleep(300);
  Pump();
  EXPECT_EQ(expected, wechat.Log());
}

}  // namespace
}  // namespace orbanel_service
