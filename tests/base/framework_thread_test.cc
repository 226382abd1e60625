/*
 * Tests FrameworkThread, which runs a message loop on its own OS thread. Start creates the thread
 * and returns only after Init has run there with the loop already current. Tasks arrive through
 * message_loop_proxy. Stop queues the quit behind the pending tasks, runs Cleanup and drops both
 * the loop and the proxy. Other tests cover restarting, a failed thread creation, the IO loop
 * passing overlapped completions to a WinIOMessagePump handler, a loop made by a
 * CustomLoopFactory, and adopting the calling thread with RunOnCurrentThread.
 */
#include "base/thread/framework_thread.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/message_loop/message_loop.h"
#include "base/message_loop/win_io_message_pump.h"
#include "base/thread/thread_registry.h"
#include "base/time/time_delta.h"
#include "gtest/gtest.h"
#include "thread_test_util.h"

namespace {

using velt_test::Event;
using velt_test::RunOn;

// The fields are atomic because Init and Cleanup write them on the worker while the test thread
// reads them. The destructor stops the thread, so a failed assertion does not leave the worker
// running.
class HookThread : public velt::FrameworkThread {
 public:
  HookThread() : FrameworkThread("hook thread") {}
  ~HookThread() override { Stop(); }

  std::atomic<int> init_count{0};
  std::atomic<int> cleanup_count{0};
  std::atomic<DWORD> init_thread{0};
  std::atomic<bool> loop_at_init{false};

 protected:
  void Init() override {
    Sleep(20);  // Start must still wait for this
    init_thread = GetCurrentThreadId();
    loop_at_init = velt::MessageLoop::current() != nullptr;
    ++init_count;
  }
  void Cleanup() override { ++cleanup_count; }
};

// init_count is already 1 when Start returns, even with the 20 ms sleep in Init. After Stop, the
// proxy and the loop are gone.
TEST(FrameworkThreadTest, StartReturnsAfterInitRanOnTheThread) {
  HookThread thread;
  ASSERT_TRUE(thread.Start(velt::kDefaultLoop));
  EXPECT_TRUE(thread.IsRunning());
  EXPECT_EQ(thread.init_count.load(), 1);
  EXPECT_TRUE(thread.loop_at_init.load());
  EXPECT_NE(thread.init_thread.load(), GetCurrentThreadId());
  EXPECT_TRUE(thread.message_loop_proxy());
  EXPECT_EQ(thread.thread_name(), "hook thread");
  const DWORD worker = RunOn(thread, [] { return GetCurrentThreadId(); });
  EXPECT_EQ(worker, thread.init_thread.load());

  thread.Stop();
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_EQ(thread.cleanup_count.load(), 1);
  EXPECT_FALSE(thread.message_loop_proxy());
  EXPECT_EQ(thread.message_loop(), nullptr);
  thread.Stop();  // a second Stop does nothing
  EXPECT_EQ(thread.cleanup_count.load(), 1);
}

// Starting an already running thread returns true, keeps the same thread id and does not run Init
// again.
TEST(FrameworkThreadTest, StartOnAThreadWithALoopStartsNothing) {
  HookThread thread;
  ASSERT_TRUE(thread.Start(velt::kDefaultLoop));
  const DWORD id = thread.thread_id();
  EXPECT_TRUE(thread.Start(velt::kDefaultLoop));
  EXPECT_EQ(thread.thread_id(), id);
  EXPECT_EQ(thread.init_count.load(), 1);
}

TEST(FrameworkThreadTest, StopOnANeverStartedThreadDoesNothing) {
  HookThread thread;
  thread.Stop();
  thread.Stop();
  EXPECT_EQ(thread.cleanup_count.load(), 0);
  EXPECT_FALSE(thread.IsRunning());
}

TEST(FrameworkThreadTest, ThreadCanStartAgainAfterStop) {
  HookThread thread;
  ASSERT_TRUE(thread.Start(velt::kDefaultLoop));
  thread.Stop();
  ASSERT_TRUE(thread.Start(velt::kDefaultLoop));
  EXPECT_TRUE(RunOn(thread, [] { return true; }));
  thread.Stop();
  EXPECT_EQ(thread.init_count.load(), 2);
  EXPECT_EQ(thread.cleanup_count.load(), 2);
}

// The testing hook makes the next thread creation fail: Start returns false, Init never runs and
// there is no proxy.
TEST(FrameworkThreadTest, StartReportsAThreadThatCannotBeStarted) {
  HookThread thread;
  velt::testing_hooks::FailNextThreadCreate();
  EXPECT_FALSE(thread.Start(velt::kDefaultLoop));
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_EQ(thread.init_count.load(), 0);
  EXPECT_FALSE(thread.message_loop_proxy());
  thread.Stop();  // nothing to stop, nothing to wait for
  // A later attempt can still succeed.
  EXPECT_TRUE(thread.Start(velt::kDefaultLoop));
}

// The first task blocks the worker on the gate, so tasks 1 to 3 and Stop's quit all queue behind
// it until opener releases the gate after 50 ms. The delayed task, an hour away, never runs. After
// token.reset the task is the only owner of the token, so the test expects it to be destroyed once
// when the loop goes.
TEST(FrameworkThreadTest, StopRunsTheTasksQueuedBeforeIt) {
  HookThread thread;
  ASSERT_TRUE(thread.Start(velt::kDefaultLoop));
  auto proxy = thread.message_loop_proxy();
  Event gate;
  std::vector<int> ran;  // touched only on the worker, read after Stop
  int delayed_destroyed = 0;
  auto token = std::make_shared<velt_test::Token>(&delayed_destroyed);
  bool delayed_ran = false;
  ASSERT_TRUE(proxy->PostTask([&gate] { gate.Wait(); }));
  for (int i = 1; i <= 3; ++i)
    ASSERT_TRUE(proxy->PostTask([&ran, i] { ran.push_back(i); }));
  ASSERT_TRUE(proxy->PostDelayedTask([token, &delayed_ran] { delayed_ran = true; },
                                     velt::TimeDelta::FromSeconds(3600)));
  token.reset();
  std::thread opener([&gate] {
    Sleep(50);
    gate.Set();
  });
  const DWORD start = GetTickCount();
  thread.Stop();  // posts the quit behind the three tasks
  opener.join();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(delayed_ran);                 // a delayed task that is not due does not hold it
  EXPECT_EQ(delayed_destroyed, 1);           // ...and is disposed of with the loop
  // Well under an hour, so Stop did not wait for the delayed task.
  EXPECT_LT(GetTickCount() - start, 5000u);
  EXPECT_FALSE(proxy->PostTask([] {}));      // the loop is gone
}

// Two posters send 400 tasks each. Their tasks may interleave, but each poster's own sequence must
// stay in order; next[poster] holds the index expected next from that poster. seen.size() is read
// on the worker, after both joins.
TEST(FrameworkThreadTest, ImmediateTasksFromOtherThreadsKeepTheirOrder) {
  HookThread thread;
  ASSERT_TRUE(thread.Start(velt::kDefaultLoop));
  auto proxy = thread.message_loop_proxy();
  constexpr int kPerPoster = 400;
  std::vector<std::pair<int, int>> seen;  // (poster, sequence), on the worker only
  auto post_all = [&](int poster) {
    for (int i = 0; i < kPerPoster; ++i)
      proxy->PostTask([&seen, poster, i] { seen.emplace_back(poster, i); });
  };
  std::thread a(post_all, 0);
  std::thread b(post_all, 1);
  a.join();
  b.join();
  const size_t count = RunOn(thread, [&seen] { return seen.size(); });
  ASSERT_EQ(count, 2u * kPerPoster);
  int next[2] = {0, 0};
  for (const auto& entry : seen) {
    EXPECT_EQ(entry.second, next[entry.first]) << "poster " << entry.first;
    next[entry.first] = entry.second + 1;
  }
}

// On the IO loop the immediate task runs before the one delayed by 30 ms, giving order 1, 2.
TEST(FrameworkThreadTest, IOLoopRunsImmediateAndDelayedTasks) {
  HookThread thread;
  ASSERT_TRUE(thread.Start(velt::kIOLoop));
  auto proxy = thread.message_loop_proxy();
  Event done;
  std::vector<int> order;
  proxy->PostDelayedTask([&] { order.push_back(2); done.Set(); },
                         velt::TimeDelta::FromMilliseconds(30));
  proxy->PostTask([&] { order.push_back(1); });
  ASSERT_TRUE(done.Wait());
  thread.Stop();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// Counts the completions of one overlapped write.
class WriteHandler : public velt::WinIOMessagePump::IOHandler {
 public:
  void OnIOCompleted(velt::WinIOMessagePump::IOContext* context, DWORD bytes,
                     DWORD error) override {
    this->context = context;
    this->bytes = bytes;
    this->error = error;
    on_thread = GetCurrentThreadId();
    done.Set();
  }
  velt::WinIOMessagePump::IOContext* context = nullptr;
  DWORD bytes = 0;
  // Starts at 1, so a 0 after completion shows the error really reported success.
  DWORD error = 1;
  DWORD on_thread = 0;
  Event done;
};

// The file is opened for overlapped I/O and is deleted when it is closed. The handler is
// registered from the worker, through the pump of the current loop. WriteFile may finish at once
// or return ERROR_IO_PENDING; in both cases the test expects one completion on the worker,
// carrying &context, 10 bytes and error 0.
TEST(FrameworkThreadTest, IOLoopHandsCompletionsToTheirHandler) {
  HookThread thread;
  ASSERT_TRUE(thread.Start(velt::kIOLoop));
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring path = std::wstring(temp) + L"velt_io_" +
                            std::to_wstring(GetCurrentProcessId()) + L".bin";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_FLAG_OVERLAPPED | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  WriteHandler handler;
  velt::WinIOMessagePump::IOContext context = {};
  context.handler = &handler;
  const bool registered = RunOn(thread, [file, &handler] {
    auto* pump = static_cast<velt::WinIOMessagePump*>(velt::MessageLoop::current()->pump());
    return pump->RegisterIOHandler(file, &handler);
  });
  ASSERT_TRUE(registered);
  const char data[] = "0123456789";
  const BOOL wrote = WriteFile(file, data, 10, nullptr, &context.overlapped);
  ASSERT_TRUE(wrote || GetLastError() == ERROR_IO_PENDING);
  ASSERT_TRUE(handler.done.Wait());
  EXPECT_EQ(handler.context, &context);
  EXPECT_EQ(handler.bytes, 10u);
  EXPECT_EQ(handler.error, 0u);
  EXPECT_EQ(handler.on_thread, thread.init_thread.load());
  thread.Stop();
  CloseHandle(file);
}

class DefaultLoopFactory : public velt::CustomLoopFactory {
 public:
  std::shared_ptr<velt::MessageLoop> CreateLoop() override {
    ++created;
    return std::make_shared<velt::MessageLoop>();
  }
  int created = 0;
};

// The loop comes from the factory exactly once. After Stop the factory's use count is back to 1,
// so the thread holds no reference to it.
TEST(FrameworkThreadTest, CustomLoopComesFromTheFactory) {
  HookThread thread;
  auto factory = std::make_shared<DefaultLoopFactory>();
  ASSERT_TRUE(thread.StartWithCustomLoop(factory));
  EXPECT_EQ(thread.loop_type(), velt::kCustomLoop);
  EXPECT_TRUE(RunOn(thread, [] { return velt::MessageLoop::current() != nullptr; }));
  thread.Stop();
  EXPECT_EQ(factory->created, 1);
  EXPECT_EQ(factory.use_count(), 1);  // the thread let go of it
}

// RunOnCurrentThread blocks the host thread running the loop. The test polls for the proxy, up to
// 1000 times 5 ms, before using it. Stop posts the quit, RunOnCurrentThread then returns and
// host.join ends, with Cleanup run once.
TEST(FrameworkThreadTest, AdoptedThreadRunsUntilStopped) {
  HookThread adopted;
  std::thread host([&adopted] { adopted.RunOnCurrentThread(velt::kDefaultLoop); });
  for (int i = 0; i < 1000 && !adopted.message_loop_proxy(); ++i)
    Sleep(5);
  ASSERT_TRUE(adopted.message_loop_proxy());
  EXPECT_EQ(RunOn(adopted, [] { return velt::FrameworkThread::Current() != nullptr; }), true);
  adopted.Stop();  // no OS handle of its own: posts the quit and returns
  host.join();
  EXPECT_EQ(adopted.cleanup_count.load(), 1);
  EXPECT_FALSE(adopted.IsRunning());
}

}  // namespace
