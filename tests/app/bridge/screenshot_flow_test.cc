// The screenshot flow with a double of the capture window and of the main browser.
#include "app/cef/handler/screenshot_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_bridge_services.h"

namespace {

using bridge_test::RecordingCallback;

// Runs posted tasks when the test says so; the capture window "opens" when asked.
class FakeHost : public ScreenshotHost {
 public:
  int ShotHidden() override { return shot_hidden; }
  HWND MainWindow() override { return main_window; }
  bool CreateCaptureWindow() override {
    ++windows_created;
    return create_succeeds;
  }
  // Only queues the task and its delay; nothing runs until RunTasks, so a test can check state
  // between posting and running.
  void PostDelayed(std::function<void()> task, int delay_ms) override {
    tasks.push_back(task);
    delays.push_back(delay_ms);
  }
  void CopyImageFileToClipboard(const std::wstring& path) override { copied.push_back(path); }
  void PasteIntoPage() override { ++pastes; }

  // Runs in posting order until the queue is empty, including tasks that earlier tasks post.
  void RunTasks() {
    while (!tasks.empty()) {
      std::function<void()> task = tasks.front();
      // Removed before it runs, so a task that posts again adds to the queue instead of being run
      // twice.
      tasks.erase(tasks.begin());
      task();
    }
  }

  int shot_hidden = 0;
  HWND main_window = nullptr;
  bool create_succeeds = true;
  int windows_created = 0;
  int pastes = 0;
  std::vector<std::function<void()>> tasks;
  std::vector<int> delays;
  std::vector<std::wstring> copied;
};

// What the capture window does when it is destroyed.
void CloseCaptureWindow(const std::wstring& path) {
  // The running check makes a second close do nothing; an empty path reports a cancel through
  // png_done as not successful.
  ScreenshotState& state = GetScreenshotState();
  if (!state.running) return;
  state.running = false;
  state.png_done(!path.empty(), path);
}

class ScreenshotFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Screenshot state is process-wide, so each test starts from a fresh one and its own host.
    GetScreenshotState() = ScreenshotState();
    SetScreenshotHost(&host_);
  }
  void TearDown() override {
    // Clears the held query and host so no later test reaches this fixture's callback or host_.
    HoldScreenshotQuery(nullptr);
    SetScreenshotHost(nullptr);
  }
  CefRefPtr<RecordingCallback> Query() {
    CefRefPtr<RecordingCallback> callback = new RecordingCallback();
    // The query is held before StartScreenshot so the flow has a callback to answer.
    HoldScreenshotQuery(callback.get());
    StartScreenshot();
    return callback;
  }
  FakeHost host_;
};

TEST_F(ScreenshotFlowTest, PictureIsAnsweredThenPastedOnce) {
  CefRefPtr<RecordingCallback> query = Query();
  // With the hidden setting off, the window opens on a task posted with a 1 ms delay.
  ASSERT_EQ(std::vector<int>{1}, host_.delays);
  host_.RunTasks();
  ASSERT_EQ(1, host_.windows_created);
  EXPECT_TRUE(GetScreenshotState().running);
  EXPECT_EQ(0, query->answers);

  CloseCaptureWindow(L"C:\\res\\tmp\\a.png");
  // Closing answers the query at once with "200"; the copy and paste follow on a later task.
  EXPECT_EQ(1, query->answers);
  EXPECT_EQ("200", query->text);
  EXPECT_EQ(0, host_.pastes);  // the page hears "200" before the paste
  host_.RunTasks();
  EXPECT_EQ(std::vector<std::wstring>{L"C:\\res\\tmp\\a.png"}, host_.copied);
  EXPECT_EQ(1, host_.pastes);
}

TEST_F(ScreenshotFlowTest, CancelAnswersWithoutPaste) {
  CefRefPtr<RecordingCallback> query = Query();
  host_.RunTasks();
  // Empty path: a cancel still answers 200 but pastes nothing.
  CloseCaptureWindow(L"");
  host_.RunTasks();
  EXPECT_EQ("200", query->text);
  EXPECT_EQ(0, host_.pastes);
}

TEST_F(ScreenshotFlowTest, FailedCaptureWindowFreesTheFlowAndAnswers) {
  host_.create_succeeds = false;
  CefRefPtr<RecordingCallback> query = Query();
  host_.RunTasks();
  // A failed window creation clears running and answers with failure, so the next capture can open
  // a window.
  EXPECT_FALSE(GetScreenshotState().running);
  EXPECT_EQ(1, query->answers);
  EXPECT_FALSE(query->success);

  // The next capture opens a window again.
  host_.create_succeeds = true;
  CefRefPtr<RecordingCallback> next = Query();
  host_.RunTasks();
  EXPECT_EQ(2, host_.windows_created);
  CloseCaptureWindow(L"C:\\res\\tmp\\b.png");
  EXPECT_EQ("200", next->text);
}

TEST_F(ScreenshotFlowTest, AReplacedQueryIsAnsweredAndASecondStartDoesNotOpenAWindow) {
  CefRefPtr<RecordingCallback> first = Query();
  host_.RunTasks();
  CefRefPtr<RecordingCallback> second = Query();
  // Holding a second query answers the first with failure before the new start.
  EXPECT_EQ(1, first->answers);
  EXPECT_FALSE(first->success);
  host_.RunTasks();
  EXPECT_EQ(1, host_.windows_created);
  // The second start opens no window and answers at once; only one close and one paste follow.
  EXPECT_EQ("200", second->text);  // answered at once: a window is open already
  CloseCaptureWindow(L"C:\\res\\tmp\\c.png");
  host_.RunTasks();
  EXPECT_EQ(1, first->answers);
  EXPECT_EQ(1, second->answers);
  EXPECT_EQ(1, host_.pastes);
}

TEST_F(ScreenshotFlowTest, HiddenSettingMinimisesTheForegroundMainWindowAndRestoresIt) {
  // Needs a real top-level window, since minimising and restoring are checked with IsIconic.
  HWND window = ::CreateWindowExW(0, L"STATIC", L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  300, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(window);
  ::SetForegroundWindow(window);
  if (::GetForegroundWindow() != window) {
    ::DestroyWindow(window);
    GTEST_SKIP() << "the display gives no foreground window";
  }
  host_.main_window = window;
  host_.shot_hidden = 1;
  CefRefPtr<RecordingCallback> query = Query();
  // Hidden setting: the foreground main window is minimised before any task runs, the window task
  // waits 500 ms, and closing restores it.
  EXPECT_TRUE(::IsIconic(window));
  EXPECT_EQ(std::vector<int>{500}, host_.delays);
  host_.RunTasks();
  CloseCaptureWindow(L"");
  EXPECT_FALSE(::IsIconic(window));
  EXPECT_EQ("200", query->text);

  // Off: never minimised.
  host_.shot_hidden = 0;
  host_.delays.clear();
  Query();
  // With the setting off the window stays as it is and the delay is back to 1.
  EXPECT_FALSE(::IsIconic(window));
  EXPECT_EQ(std::vector<int>{1}, host_.delays);
  host_.RunTasks();
  CloseCaptureWindow(L"");
  ::DestroyWindow(window);
}

TEST_F(ScreenshotFlowTest, HotKeyCaptureAnswersNothing) {
  // No held query: nothing is answered, but the picture is still pasted once.
  StartScreenshot();
  host_.RunTasks();
  CloseCaptureWindow(L"C:\\res\\tmp\\d.png");
  host_.RunTasks();
  EXPECT_EQ(1, host_.pastes);
}

}  // namespace
