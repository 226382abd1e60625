// Background images decoded on the image thread (the loop a program hands in, or identifier 3
// when a program registers one), and at the first draw when there is none.
#include <atomic>
#include <memory>
#include <string>

#include "base/message_loop/message_loop.h"
#include "base/thread/framework_thread.h"
#include "base/thread/thread_registry.h"
#include "base/util/at_exit.h"
#include "gtest/gtest.h"
#include "ui/core/control.h"
#include "ui/core/image_load_thread.h"
#include "ui_test_util.h"

namespace {

constexpr int kImageThreadId = 3;

// Registration happens in Init on the new thread, so Start can return before it is done. The tests
// poll registered for up to about a second.
class ImageThread : public velt::FrameworkThread {
 public:
  ImageThread() : FrameworkThread("image thread") {}
  // Stopping in the destructor ends the thread before the registered member goes away.
  ~ImageThread() override { Stop(); }
  // Atomic because it is written on the image thread and read by the polling test thread.
  std::atomic<bool> registered{false};

 protected:
  void Init() override { registered = velt::ThreadRegistry::Register(kImageThreadId); }
  void Cleanup() override { velt::ThreadRegistry::Unregister(); }
};

class ControlImageLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = dir_.File(L"bk.png");
    // Each image is 6 by 5 pixels with every pixel set to the same value. The decoded size is the
    // check.
    ASSERT_TRUE(ui_test::SavePng(file_, 6, 5, [](int, int) { return 0xFF336699u; }));
  }
  // Runs the loop's tasks until |done| or about a second has passed.
  template <typename Done>
  bool RunUntil(Done done) {
    // Each round queues a QuitWhenIdle, runs the loop nested so pending replies are delivered, and
    // then sleeps. 200 rounds of 5 ms each come to about a second.
    for (int i = 0; i < 200 && !done(); ++i) {
      loop_.PostTask([this] { loop_.QuitWhenIdle(); });
      loop_.RunNested();  // a run with its own run state, which QuitWhenIdle ends
      ::Sleep(5);
    }
    return done();
  }

  velt::AtExitManager at_exit_;
  ui_test::GdiplusScope gdiplus_;
  ui_test::TempDir dir_;
  std::wstring file_;
  velt::MessageLoop loop_;
};

TEST_F(ControlImageLoadTest, DecodedOnTheImageThreadAndTakenOnTheReply) {
  ImageThread thread;
  ASSERT_TRUE(thread.Start());
  for (int i = 0; i < 200 && !thread.registered; ++i)
    ::Sleep(5);
  ASSERT_TRUE(thread.registered);
  ui::Control control;
  control.SetAttribute(L"bkimage", file_);
  control.LoadImagesAsync();
  // The second call comes while the first load is still pending. The decoded size must come out
  // the same.
  control.LoadImagesAsync();  // one load at a time
  ui::Image& image = control.GetBkImageRecord();
  ASSERT_TRUE(RunUntil([&image] { return image.image_info != nullptr; }));
  EXPECT_EQ(6, image.image_info->width);
  EXPECT_EQ(5, image.image_info->height);
}

TEST_F(ControlImageLoadTest, HandedInLoopDecodesWithoutARegisteredThread) {
  velt::FrameworkThread thread("handed image thread");
  ASSERT_TRUE(thread.Start());
  ui::ImageLoadThread::Set(thread.message_loop_proxy());
  ui::Control control;
  control.SetAttribute(L"bkimage", file_);
  control.LoadImagesAsync();
  ui::Image& image = control.GetBkImageRecord();
  const bool loaded = RunUntil([&image] { return image.image_info != nullptr; });
  // The handed-in loop is cleared before its thread stops, even when loading failed, because the
  // result is asserted only afterwards.
  ui::ImageLoadThread::Set(nullptr);
  thread.Stop();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(6, image.image_info->width);
}

TEST_F(ControlImageLoadTest, ReplyForADestroyedControlIsDropped) {
  ImageThread thread;
  ASSERT_TRUE(thread.Start());
  for (int i = 0; i < 200 && !thread.registered; ++i)
    ::Sleep(5);
  auto control = std::make_unique<ui::Control>();
  control->SetAttribute(L"bkimage", file_);
  control->LoadImagesAsync();
  // The control is destroyed while its decode is in flight. Twenty loop rounds give the reply time
  // to arrive, and the test passes as long as nothing fails.
  control.reset();
  int idle_runs = 0;
  RunUntil([&idle_runs] { return ++idle_runs > 20; });
  SUCCEED();
}

TEST_F(ControlImageLoadTest, WithoutImageThreadTheFirstDrawDecodes) {
  ui::Control control;
  control.SetAttribute(L"bkimage", file_);
  // With no image thread and no handed-in loop, nothing is decoded at this point.
  control.LoadImagesAsync();
  EXPECT_EQ(nullptr, control.GetBkImageRecord().image_info);
  control.SetPos(RECT{0, 0, 6, 5});
  ui_test::DibCanvas canvas(6, 5);
  control.AlphaPaint(canvas.dc(), RECT{0, 0, 6, 5});
  ASSERT_NE(nullptr, control.GetBkImageRecord().image_info);
  // AlphaPaint decodes on first use, and the pixel written to the file reappears on the canvas.
  // ReleaseImages then drops the decoded image.
  EXPECT_EQ(0xFF336699u, canvas.At(2, 2));
  control.ReleaseImages();
  EXPECT_EQ(nullptr, control.GetBkImageRecord().image_info);
}

}  // namespace
