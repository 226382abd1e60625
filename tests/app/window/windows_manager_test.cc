// The windows manager: window registry, main window and page, the second start's hand-over and
// the connection-status box.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "app/window/fake_main_browser.h"
#include "app/window/msg_form.h"
#include "app/window/shell_test_util.h"
#include "app/window/windows_manager.h"
#include "base/win/scoped_handle.h"
#include "ui/control/button.h"
#include "ui/control/label.h"
#include "ui/control/rich_edit.h"

namespace {

using shell_test::PumpFor;
using shell_test::PumpUntil;

// Every test shares the WindowsManager singleton, so SetUp starts resources and the engine and
// resets the fake main browser, and TearDown destroys each registered window and pumps messages so
// the registry is empty for the next test.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_test::StartResources();
    shell_test::StartEngine();
    fake_main_browser::Reset();
    manager_ = WindowsManager::GetInstance();
  }
  void TearDown() override {
    // Destroying, then pumping for 30 ms, lets each window's destruction reach the manager and
    // remove its entry before the next test runs.
    for (ui::WindowImplBase* window : manager_->GetAllWindows())
      ::DestroyWindow(window->GetHWND());
    PumpFor(30);
    fake_main_browser::exists = false;
  }

  WindowsManager* manager_ = nullptr;
};

// A client window registered under a chosen id (a message box is the simplest one).
class IdBox : public MsgForm {
 public:
  // GetWindowId is overridden, so the registry key becomes ("MsgForm", id) with an id chosen by
  // the test.
  explicit IdBox(std::wstring id) : id_(std::move(id)) {}
  std::wstring GetWindowId() const override { return id_; }

 private:
  std::wstring id_;
};

// The key is the pair (window class, id): a lookup with the right class but another id misses, and
// so does one with the right id but another class.
TEST_F(ShellTest, RegistryFindsLiveWindowsAndForgetsDestroyedOnes) {
  auto* first = new IdBox(L"a");
  ASSERT_NE(nullptr, first->Create(nullptr, L"", 0, 0, true));
  EXPECT_EQ(first, manager_->GetWindow(L"MsgForm", L"a"));
  EXPECT_EQ(nullptr, manager_->GetWindow(L"MsgForm", L"b"));
  EXPECT_EQ(nullptr, manager_->GetWindow(L"NoticeWnd", L"a"));

  // A taken (class, id) is replaced; the older window is no longer found.
  auto* second = new IdBox(L"a");
  HWND second_hwnd = second->Create(nullptr, L"", 0, 0, true);
  ASSERT_NE(nullptr, second_hwnd);
  EXPECT_EQ(second, manager_->GetWindow(L"MsgForm", L"a"));
  // Still one entry, not two: the second window took over the slot of the first.
  EXPECT_EQ(1u, manager_->GetAllWindows().size());

  // Destroying either removes the entry.
  ::DestroyWindow(first->GetHWND());
  // Pumping lets the destroy messages reach the manager. Although the older window had already
  // been replaced, its destruction clears the "a" entry, as the checks below show.
  PumpFor(20);
  EXPECT_EQ(nullptr, manager_->GetWindow(L"MsgForm", L"a"));
  EXPECT_TRUE(manager_->GetAllWindows().empty());
  ::DestroyWindow(second_hwnd);
}

// DestroyAllWindowsForQuit destroys the open windows and sets quitting, after which Create refuses
// new windows and returns null.
TEST_F(ShellTest, NoWindowIsCreatedOnceQuitting) {
  auto* open = new IdBox(L"open");
  HWND open_hwnd = open->Create(nullptr, L"", 0, 0, true);
  ASSERT_NE(nullptr, open_hwnd);
  manager_->DestroyAllWindowsForQuit();
  EXPECT_FALSE(::IsWindow(open_hwnd));
  auto* late = new IdBox(L"late");
  EXPECT_EQ(nullptr, late->Create(nullptr, L"", 0, 0, true));
  WindowEx::DeleteIfNotCreated(late);  // the caller still owns a refused window
  // The flag lives on the singleton; left set, it would make every later test's windows fail to be
  // created.
  manager_->quitting = false;
}

// The test pumps until both handles are invalid, so the closing may complete only through the
// message loop.
TEST_F(ShellTest, CloseAllWindowsClosesEveryRegisteredWindow) {
  auto* a = new IdBox(L"a");
  auto* b = new IdBox(L"b");
  HWND ha = a->Create(nullptr, L"", 0, 0, true);
  HWND hb = b->Create(nullptr, L"", 0, 0, true);
  manager_->CloseAllWindows();
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(ha) && !::IsWindow(hb); }));
}

// A pending message is set first so the test can check that ShowMainBrowser clears both the flag
// and the id; the minimized host is restored and the script runs once. With no main browser, no
// script is added.
TEST_F(ShellTest, ShowMainBrowserRestoresTheWindowAndRunsTheScript) {
  HWND host = fake_main_browser::host;
  ::ShowWindow(host, SW_MINIMIZE);
  manager_->SetPendingMessage("m1");
  manager_->ShowMainBrowser("window.x();", "");
  EXPECT_FALSE(::IsIconic(host));
  ASSERT_EQ(1u, fake_main_browser::scripts.size());
  EXPECT_EQ("window.x();", fake_main_browser::scripts[0].code);
  EXPECT_FALSE(manager_->has_pending_message);
  EXPECT_TRUE(manager_->pending_message_id.empty());

  // No main browser: nothing at all.
  fake_main_browser::exists = false;
  manager_->ShowMainBrowser("window.y();", "");
  EXPECT_EQ(1u, fake_main_browser::scripts.size());
}

TEST_F(ShellTest, NotifyMessageEscapesThePagesIdAsData) {
  manager_->NotifyMessage("a'b\\c\n');alert(1);//");
  ASSERT_EQ(1u, fake_main_browser::scripts.size());
  EXPECT_EQ("window._nativeApi.notifyMessage('a\\'b\\\\c\\n\\');alert(1);//');",
            fake_main_browser::scripts[0].code);
}

// The first LeftClick sends the pending id to the page and clears it. The double click then finds
// nothing pending, so it only restores the minimized host and adds no script.
TEST_F(ShellTest, TrayClickOpensThePendingMessageOnceThenOnlyShowsTheWindow) {
  manager_->SetPendingMessage("conv-7");
  manager_->LeftClick();
  ASSERT_EQ(1u, fake_main_browser::scripts.size());
  EXPECT_EQ("window._nativeApi.notifyMessage('conv-7');", fake_main_browser::scripts[0].code);
  EXPECT_FALSE(manager_->has_pending_message);
  ::ShowWindow(fake_main_browser::host, SW_MINIMIZE);
  manager_->LeftDoubleClick();
  EXPECT_EQ(1u, fake_main_browser::scripts.size());
  EXPECT_FALSE(::IsIconic(fake_main_browser::host));
}

// OnQuit sets exit_requested and posts WM_CLOSE to the host. PeekMessage with PM_REMOVE both
// checks for the message and takes it off the queue, so it cannot close the host later. With no
// main browser, the flag stays false.
TEST_F(ShellTest, TrayQuitAsksTheMainWindowToCloseForGood) {
  manager_->exit_requested = false;
  manager_->OnQuit();
  EXPECT_TRUE(manager_->exit_requested);
  MSG msg = {};
  EXPECT_TRUE(::PeekMessageW(&msg, fake_main_browser::host, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  manager_->exit_requested = false;
  fake_main_browser::exists = false;
  manager_->OnQuit();
  EXPECT_FALSE(manager_->exit_requested);
}

// What a second start does: the text in the shared memory, then the message, waiting for the
// answer before letting the mapping go.
void HandOver(const std::wstring& text) {
  // The ScopedHandle keeps the named section alive until after the reply, so the manager can still
  // read the text while handling the message.
  velt::ScopedHandle mapping(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                  WindowsManager::kHandOverMappingBytes,
                                                  WindowsManager::kHandOverMappingName));
  ASSERT_TRUE(mapping.IsValid());
  void* view = ::MapViewOfFile(mapping.Get(), FILE_MAP_ALL_ACCESS, 0, 0, 0);
  ASSERT_NE(nullptr, view);
  // The terminator is copied too: 46 characters become (46 + 1) * 2 = 94 bytes for the first
  // hand-over below.
  std::memcpy(view, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  ::UnmapViewOfFile(view);
  // The target is a message-only window (HWND_MESSAGE) whose class and title are both
  // kHandOverWindowName.
  HWND target = ::FindWindowExW(HWND_MESSAGE, nullptr, WindowsManager::kHandOverWindowName,
                                WindowsManager::kHandOverWindowName);
  ASSERT_NE(nullptr, target);
  DWORD_PTR answer = 0;
  // A return of 0 means failure or no reply within 5000 ms; the handler answers 1 when it accepts
  // the hand-over.
  ASSERT_NE(0, ::SendMessageTimeoutW(target, WindowsManager::kHandOverMessage, 0, 0,
                                     SMTO_NORMAL, 5000, &answer));
  EXPECT_EQ(1u, answer);
}

// Only calledNumber and autoCall are used: the scheme prefix and x=1 are dropped, and the keys
// come out as "autocall" and "number". The inner JSON is a string inside the outer JSON, so its
// quotes are escaped once by JSON and again for the single-quoted script.
TEST_F(ShellTest, HandOverReachesThePageAsOneEscapedCallEvent) {
  HandOver(L"tessaly://calledNumber=10086&autoCall=true&x=1");
  ASSERT_EQ(1u, fake_main_browser::scripts.size());
  EXPECT_EQ(
      "window._nativeApi.notifyCallEvent('{\"eventType\":\"call\", \"msg\" : "
      "\"{\\\\\"autocall\\\\\":true, \\\\\"number\\\\\":\\\\\"10086\\\\\"}\"}');",
      fake_main_browser::scripts[0].code);

  // A quote or a backslash in the number stays inside the literal.
  HandOver(L"calledNumber=1');alert(1);//\\&autoCall=false");
  ASSERT_EQ(2u, fake_main_browser::scripts.size());
  const std::string& script = fake_main_browser::scripts[1].code;
  // The quote comes out as \' and the backslash appears multiplied by the escaping layers, never
  // bare, so the literal cannot be closed early.
  EXPECT_NE(std::string::npos, script.find("1\\');alert(1);//\\\\\\\\")) << script;

  // Nothing usable still brings the window forward with an empty number.
  ::ShowWindow(fake_main_browser::host, SW_MINIMIZE);
  // Empty text still sends a call event, with an empty number, and restores the minimized host.
  HandOver(L"");
  ASSERT_EQ(3u, fake_main_browser::scripts.size());
  EXPECT_NE(std::string::npos,
            fake_main_browser::scripts[2].code.find("\\\\\"number\\\\\":\\\\\"\\\\\""));
  EXPECT_FALSE(::IsIconic(fake_main_browser::host));
}

// The connection box is registered with the id "MsgForm", the same as its class. If GetWindow
// finds nothing, the cast gives null.
MsgForm* ConnectionBox() {
  return dynamic_cast<MsgForm*>(WindowsManager::GetInstance()->GetWindow(L"MsgForm", L"MsgForm"));
}

std::wstring BoxTitle() {
  // Requires the box to exist and to hold a label named "title".
  return dynamic_cast<ui::Label*>(ConnectionBox()->FindControl(L"title"))->GetText();
}

// "willreconnect" opens the box with a name-and-status title and one button. A repeated report
// keeps that box, "reonline" reuses it with a success title and the kOk icon, and "willonline"
// closes it.
TEST_F(ShellTest, ConnectionBoxFollowsTheStatuses) {
  manager_->OnNetworkStatus("willreconnect", "张三");
  MsgForm* box = ConnectionBox();
  ASSERT_NE(nullptr, box);
  EXPECT_EQ(L"张三-与服务器连接失败", BoxTitle());
  EXPECT_EQ(L"确 定",
            dynamic_cast<ui::Button*>(box->FindControl(L"button_1"))->GetText());
  // In the bottom-right corner of the work area.
  const RECT work = shell_test::WorkArea();
  const RECT client = shell_test::WindowRect(box->GetHWND());
  // The box's right edge must lie between 1 px inside and 30 px past the work area's right edge.
  EXPECT_LE(client.right, work.right + 30);
  EXPECT_GE(client.right, work.right - 1);

  manager_->OnNetworkStatus("willreconnect", "张三");
  EXPECT_EQ(box, ConnectionBox()) << "a repeated report keeps the one box";
  manager_->OnNetworkStatus("reonline", "张三");
  EXPECT_EQ(box, ConnectionBox());
  EXPECT_EQ(L"张三-连接成功", BoxTitle());
  EXPECT_EQ(MsgForm::kOk, box->icon_type);

  manager_->OnNetworkStatus("willonline", "张三");
  HWND hwnd = box->GetHWND();
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }));
}

// A kicked box survives "willonline": it is still there after 400 ms of pumping. Any other status,
// even an unknown one, clears the kicked state, so the next "willonline" closes the box.
TEST_F(ShellTest, KickedBoxStaysOnWillOnlineUntilAnotherStatus) {
  manager_->OnNetworkStatus("kicked", "李四");
  MsgForm* box = ConnectionBox();
  ASSERT_NE(nullptr, box);
  EXPECT_EQ(L"立即登录", dynamic_cast<ui::Button*>(box->FindControl(L"button_1"))->GetText());
  manager_->OnNetworkStatus("willonline", "李四");
  PumpFor(400);
  EXPECT_EQ(box, ConnectionBox());
  manager_->OnNetworkStatus("unknown-status", "李四");  // clears the kicked state
  manager_->OnNetworkStatus("willonline", "李四");
  HWND hwnd = box->GetHWND();
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }));
}

// "立即登录" used to go to a thread that was never registered, so it only closed the box.
TEST_F(ShellTest, LoginNowLogsInAgainTwoSecondsLater) {
  // The "disconnect" box's button closes the box and, about two seconds later, asks the page to
  // log in again with relogin().
  manager_->OnNetworkStatus("disconnect", "王五");
  MsgForm* box = ConnectionBox();
  ASSERT_NE(nullptr, box);
  const DWORD start = ::GetTickCount();
  PumpFor(300);  // laid out with its button
  shell_test::PostClick(box->FindControl(L"button_1"));
  ASSERT_TRUE(PumpUntil([] { return !fake_main_browser::scripts.empty(); }, 5000));
  const DWORD waited = ::GetTickCount() - start;
  EXPECT_EQ("window._nativeApi.relogin()", fake_main_browser::scripts[0].code);
  // 1900 rather than 2000 leaves slack for the coarse resolution of GetTickCount.
  EXPECT_GE(waited, 1900u);
  // The box is already gone by the time the relogin script runs.
  EXPECT_EQ(nullptr, ConnectionBox());
}

// A box reused for a status without a login button must not log in when answered.
TEST_F(ShellTest, ReusedBoxDropsTheEarlierLoginHandler) {
  // "disconnect" installs a login callback; "reonline" reuses the same box and must clear it.
  // After the click closes the box, waiting 2300 ms, past the two-second delay, shows that no
  // relogin script was sent.
  manager_->OnNetworkStatus("disconnect", "王五");
  manager_->OnNetworkStatus("reonline", "王五");
  MsgForm* box = ConnectionBox();
  ASSERT_NE(nullptr, box);
  EXPECT_FALSE(static_cast<bool>(box->callback));
  PumpFor(300);
  shell_test::PostClick(box->FindControl(L"button_1"));
  EXPECT_TRUE(PumpUntil([] { return ConnectionBox() == nullptr; }));
  PumpFor(2300);
  EXPECT_TRUE(fake_main_browser::scripts.empty());
}

// Pumps for 500 ms so the kicked box can lay itself out, then checks only that saving its
// screenshot returned a non-empty path.
TEST_F(ShellTest, ConnectionBoxScreenshot) {
  manager_->OnNetworkStatus("kicked", "张三");
  PumpFor(500);
  EXPECT_FALSE(shell_test::SaveWindowScreenshot(L"connection_box_kicked", ConnectionBox()).empty());
}

}  // namespace
