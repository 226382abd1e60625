// The capture window on the test display with the shipped skin: select, send, cancel, save as,
// DPI scaling, and the drawing tools (with screenshots of each in use).
#include "uikit/capture_window.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <string>
#include <vector>

#include "app/utils/clipboard_util.h"
#include "base/win/scoped_reg_key.h"
#include "include/cef_app.h"
#include "uikit/brush_block.h"
#include "uikit/capture_edit.h"
#include "uikit/capture_test_util.h"
#include "uikit/color_palette.h"
#include "uikit/dialog_test_util.h"
#include "uikit/save_bitmap.h"
#include "ui/control/slider.h"

namespace {

using namespace uikit_test;

// There is no backdrop here. Each window a test opens is recorded in open_, so TearDown destroys
// whatever the test left open, and the engine is started once for the suite.
class CaptureWindowTest : public ::testing::Test {
 protected:
  // Dialog results come back as engine tasks, which the test's message pumping runs.
  static void SetUpTestSuite() {
    StartShippedResources();
    CefSettings settings;
    settings.no_sandbox = 1;
    CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, nullptr, nullptr);
  }
  static void TearDownTestSuite() { CefShutdown(); }
  // The screenshot state is cleared before any window is destroyed. The final pump lets the
  // destruction messages run.
  void TearDown() override {
    GetScreenshotState() = ScreenshotState();
    for (HWND hwnd : open_)
      if (IsWindow(hwnd))
        DestroyWindow(hwnd);
    ui_window_test::PumpFor(50);
  }

  // Only a window that was created is recorded. A null return lets the test fail on its own
  // ASSERT.
  CaptureWindow* Open(const std::wstring& send_name = std::wstring()) {
    CaptureWindow* window = OpenCaptureWindow(res_.path(), &outcome_, send_name);
    if (window)
      open_.push_back(window->GetHWND());
    return window;
  }

  // Drags the 100 x 50 area at (100, 100).
  static void Select(CaptureWindow* window) {
    // The end point is inclusive, so (100,100) to (199,149) gives 100 by 50. The pump lets the
    // toolbar layout settle before the test clicks on it.
    Drag(window->GetHWND(), {100, 100}, {199, 149});
    ui_window_test::PumpFor(30);
  }

  // The window writes its frozen screen as capture.png, and each sent picture, into this tmp
  // subfolder of the resource folder.
  std::wstring TmpDir() const { return res_.path() + L"tmp\\"; }

  test_util::ScopedTempDir res_{L"uikit_res_"};
  CaptureOutcome outcome_;
  std::vector<HWND> open_;
};

// The name must be exactly 32 hex digits followed by ".png", 36 characters in all. A GUID written
// with dashes is longer and fails the length check.
bool IsGuidPng(const std::wstring& name) {
  if (name.size() != 36 || name.substr(32) != L".png")
    return false;
  for (int i = 0; i < 32; ++i)
    if (!std::iswxdigit(name[i]))
      return false;
  return true;
}

TEST_F(CaptureWindowTest, DragAndSendWritesTheCropAndReportsItsPath) {
  CaptureWindow* window = Open();
  ASSERT_NE(nullptr, window);
  EXPECT_TRUE(FileExists(TmpDir() + L"capture.png"));  // the frozen screen as background
  Select(window);
  EXPECT_EQ(kPhaseSelected, window->GetPhase());
  ASSERT_TRUE(ClickControl(window, L"send_btn"));
  ASSERT_TRUE(WaitClosed(&outcome_));

  EXPECT_TRUE(outcome_.ok);
  // find returning 0 means the reported path starts with the tmp folder.
  ASSERT_EQ(0u, outcome_.path.find(TmpDir()));
  EXPECT_TRUE(IsGuidPng(outcome_.path.substr(TmpDir().size()))) << outcome_.path;
  const SIZE size = PictureSize(outcome_.path);
  EXPECT_EQ(100, size.cx);
  EXPECT_EQ(50, size.cy);
  EXPECT_FALSE(GetScreenshotState().running);
  // The background file goes with the window; the sent picture stays for the clipboard.
  EXPECT_FALSE(FileExists(TmpDir() + L"capture.png"));
  EXPECT_TRUE(FileExists(outcome_.path));

  // What the browser host then does with the path: the picture and the file on the clipboard.
  ASSERT_TRUE(CopyImageFileToClipboard(outcome_.path));
  ASSERT_TRUE(OpenClipboard(nullptr));
  BITMAP info = {};
  HBITMAP clip = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  ASSERT_NE(nullptr, clip);
  GetObjectW(clip, sizeof(info), &info);
  EXPECT_EQ(100, info.bmWidth);
  EXPECT_EQ(50, info.bmHeight);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
  CloseClipboard();
}

// Escape reports a cancel with an empty path. The *.png search also covers capture.png, so no file
// of any kind may remain.
TEST_F(CaptureWindowTest, EscapeCancelsWithAnEmptyPath) {
  CaptureWindow* window = Open();
  ASSERT_NE(nullptr, window);
  Select(window);
  SendMessageW(window->GetHWND(), WM_KEYDOWN, VK_ESCAPE, 0);
  ASSERT_TRUE(WaitClosed(&outcome_));
  EXPECT_FALSE(outcome_.ok);
  EXPECT_TRUE(outcome_.path.empty());
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((TmpDir() + L"*.png").c_str(), &found);
  EXPECT_EQ(INVALID_HANDLE_VALUE, search) << "nothing is left in the folder";
  if (search != INVALID_HANDLE_VALUE)
    FindClose(search);
}

TEST_F(CaptureWindowTest, ClickWithoutDragStaysIdleAndOnePixelSelects) {
  CaptureWindow* window = Open();
  ASSERT_NE(nullptr, window);
  HWND hwnd = window->GetHWND();
  // A press and release with no movement keeps the phase Idle. A drag of a single pixel, from 300
  // to 301, is enough to select.
  Press(hwnd, 300, 300);
  Release(hwnd, 300, 300);
  EXPECT_EQ(kPhaseIdle, window->GetPhase());
  Drag(hwnd, {300, 300}, {301, 300});
  EXPECT_EQ(kPhaseSelected, window->GetPhase());
}

TEST_F(CaptureWindowTest, UpLeftDragIsNormalisedAndHandlesResize) {
  CaptureWindow* window = Open();
  ASSERT_NE(nullptr, window);
  HWND hwnd = window->GetHWND();
  // The up-left drag gives the same rectangle as a down-right one. Here right and bottom are the
  // drag's own end points: 400 and 300.
  Drag(hwnd, {400, 300}, {200, 150});
  const RECT s = window->GetSelection();
  EXPECT_EQ(200, s.left);
  EXPECT_EQ(150, s.top);
  EXPECT_EQ(400, s.right);
  EXPECT_EQ(300, s.bottom);
  // Dragging the bottom-right handle moves only right and bottom. The later drag from inside the
  // area shifts the whole rectangle by (10,10), so left goes from 200 to 210 and bottom from 320
  // to 330.
  Drag(hwnd, {400, 300}, {450, 320});  // the bottom-right handle
  EXPECT_EQ(450, window->GetSelection().right);
  EXPECT_EQ(320, window->GetSelection().bottom);
  Drag(hwnd, {300, 200}, {310, 210});  // inside: moves
  EXPECT_EQ(210, window->GetSelection().left);
  EXPECT_EQ(330, window->GetSelection().bottom);
}

TEST_F(CaptureWindowTest, ASelectionAtTheScreenEdgeCropsInsideThePicture) {
  CaptureWindow* window = Open();
  ASSERT_NE(nullptr, window);
  RECT client;
  GetClientRect(window->GetHWND(), &client);
  // The drag ends 40 pixels beyond the client edge. The picture holds only the part inside, 100 by
  // 60, counted from right - 100 and bottom - 60.
  Drag(window->GetHWND(), {client.right - 100, client.bottom - 60},
       {client.right + 40, client.bottom + 40});
  ASSERT_TRUE(window->SendSelection());
  const SIZE size = PictureSize(window->GetResultPath());
  EXPECT_EQ(100, size.cx);
  EXPECT_EQ(60, size.cy);
}

TEST_F(CaptureWindowTest, DoubleClickInsideSendsAndOnAHandleDoesNothing) {
  CaptureWindow* window = Open();
  ASSERT_NE(nullptr, window);
  Select(window);
  HWND hwnd = window->GetHWND();
  // (100,100) is the top-left corner of the area made by Select, so it is a handle. A double click
  // there reports nothing, while one at (150,120) inside the area sends.
  Press(hwnd, 100, 100);  // a corner handle
  Release(hwnd, 100, 100);
  SendMessageW(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, At(100, 100));
  ui_window_test::PumpFor(50);
  EXPECT_EQ(0, outcome_.calls);
  Press(hwnd, 150, 120);
  Release(hwnd, 150, 120);
  SendMessageW(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, At(150, 120));
  ASSERT_TRUE(WaitClosed(&outcome_));
  EXPECT_TRUE(outcome_.ok);
}

TEST_F(CaptureWindowTest, RightClickResetsASelectionAndASecondOneCloses) {
  CaptureWindow* window = Open();
  ASSERT_NE(nullptr, window);
  Select(window);
  HWND hwnd = window->GetHWND();
  auto right_click = [hwnd] {
    SendMessageW(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, At(500, 500));
    SendMessageW(hwnd, WM_RBUTTONUP, 0, At(500, 500));
    POINT screen{500, 500};
    ClientToScreen(hwnd, &screen);
    SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                 MAKELPARAM(screen.x, screen.y));
  };
  // The first right click only resets the selection and reports nothing. The second, with nothing
  // selected, closes the window and reports a cancel.
  right_click();
  EXPECT_EQ(kPhaseIdle, window->GetPhase());
  EXPECT_EQ(0, outcome_.calls);
  right_click();
  ASSERT_TRUE(WaitClosed(&outcome_));
  EXPECT_FALSE(outcome_.ok);
}

TEST_F(CaptureWindowTest, SaveAsWritesTheChosenFileAndTheRequesterSeesACancel) {
  CaptureWindow* window = Open();
  ASSERT_NE(nullptr, window);
  Select(window);
  ASSERT_TRUE(ClickControl(window, L"save_btn"));
  // The save dialog runs on another thread. WaitForDialogs skips this thread's windows and pumps
  // this thread between looks.
  auto dialogs = WaitForDialogs(1, GetCurrentThreadId(), [] { ui_window_test::PumpFor(20); });
  ASSERT_EQ(1u, dialogs.size());
  HWND dialog = dialogs[0];
  wchar_t name[MAX_PATH] = {};
  // These are the control ids of the common dialog's file name box and file type box, as the names
  // say.
  const int kFileNameBox = 1148, kTypeBox = 1136;
  GetDlgItemTextW(dialog, kFileNameBox, name, MAX_PATH);
  EXPECT_EQ(0, wcsncmp(name, L"截图", 2)) << name;
  wchar_t type[MAX_PATH] = {};
  GetDlgItemTextW(dialog, kTypeBox, type, MAX_PATH);
  EXPECT_STREQ(L"图片格式(*.png)", type);

  // A name the encoder does not know fails; the window stays for another try.
  const std::wstring bad = res_.path() + L"shot.xyz";
  SetDlgItemTextW(dialog, kFileNameBox, bad.c_str());
  PressButton(dialog, IDOK);
  // The test waits for the dialog to close, then pumps a further 200 ms so that any result task
  // has run before the checks.
  ui_window_test::PumpUntil([] { return FindDialogs(GetCurrentThreadId()).empty(); }, 5000);
  ui_window_test::PumpFor(200);
  EXPECT_EQ(0, outcome_.calls);
  EXPECT_TRUE(IsWindow(window->GetHWND()));
  EXPECT_FALSE(FileExists(bad));

  ASSERT_TRUE(ClickControl(window, L"save_btn"));
  dialogs = WaitForDialogs(1, GetCurrentThreadId(), [] { ui_window_test::PumpFor(20); });
  ASSERT_EQ(1u, dialogs.size());
  const std::wstring good = res_.path() + L"saved.png";
  SetDlgItemTextW(dialogs[0], kFileNameBox, good.c_str());
  PressButton(dialogs[0], IDOK);
  ASSERT_TRUE(WaitClosed(&outcome_));
  // After a good save the window closes, but the requester is told ok false with an empty path.
  EXPECT_FALSE(outcome_.ok);
  EXPECT_TRUE(outcome_.path.empty());
  const SIZE size = PictureSize(good);
  EXPECT_EQ(100, size.cx);
  EXPECT_EQ(50, size.cy);
}

TEST_F(CaptureWindowTest, AppliedDpi144ScalesTheFrozenScreenAndTheCrop) {
  velt::ScopedRegKey key;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop\\WindowMetrics", 0,
                            nullptr, 0, KEY_ALL_ACCESS | velt::kRegistryView, nullptr,
                            key.Receive(), nullptr));
  // The AppliedDPI value of 144 is read while the window opens and deleted right after. 144 / 96
  // gives 150 percent, so the frozen bitmap is the virtual screen times 3 / 2, and the 100 by 50
  // selection is cut as 150 by 75.
  DWORD dpi = 144;
  RegSetValueExW(key.Get(), L"AppliedDPI", 0, REG_DWORD, reinterpret_cast<BYTE*>(&dpi),
                 sizeof(dpi));
  CaptureWindow* window = Open();
  RegDeleteValueW(key.Get(), L"AppliedDPI");
  ASSERT_NE(nullptr, window);
  EXPECT_EQ(150, window->GetDpiPercent());
  BITMAP frozen = {};
  GetObjectW(window->GetFrozenBitmap(), sizeof(frozen), &frozen);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN) * 3 / 2, frozen.bmWidth);
  EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN) * 3 / 2, frozen.bmHeight);
  Select(window);
  ASSERT_TRUE(window->SendSelection());
  const SIZE size = PictureSize(window->GetResultPath());
  EXPECT_EQ(150, size.cx);
  EXPECT_EQ(75, size.cy);
}

// Each window is constructed with an empty resource folder and never created; only SetSendInfo and
// GetSendInfo are used. An empty name gives an empty hint.
TEST(CaptureSendInfoTest, HintIsFormattedAndCutToItsLimit) {
  StartShippedResources();
  struct Case {
    std::wstring name;
    std::wstring want;
  } cases[] = {
      {L"", L""},
      {L"客服小王", L"发送给客服小王"},
      // 103 characters and 109 bytes: cut to 61 characters, whose 61 + 67 fit in 128.
      {std::wstring(100, L'a'), L"发送给" + std::wstring(58, L'a') + L"..."},
  };
  for (const Case& c : cases) {
    CaptureWindow window(L"");
    window.SetSendInfo(c.name);
    EXPECT_EQ(c.want, window.GetSendInfo()) << c.name.size();
  }
}

}  // namespace
