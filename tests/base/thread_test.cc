/*
 * Tests velt::Thread by subclassing it and checking what the overridden Run sees. Create starts a
 * new thread that calls Run, and Join waits for it and clears the handle and id. A destructor that
 * joins holds its scope until Run returns. A table pins how ToSystemPriority maps small integers
 * to Win32 priorities, a testing hook forces one failed Create, and the naming calls are checked
 * only by the process surviving them.
 */
#include "base/thread/thread.h"

#include <windows.h>

#include <atomic>

#include "base/thread/thread_name.h"
#include "base/util/at_exit.h"
#include "gtest/gtest.h"

// The process-wide objects of the base library (thread registry, TLS slots) need a manager.
velt::AtExitManager g_at_exit_manager;

namespace {

// Run writes the id and priority of the thread it runs on, and the test reads them after Join. The
// fields are atomics because two threads touch them. The destructor joins so the object cannot go
// away while Run may still write.
class RecordingThread : public velt::Thread {
 public:
  ~RecordingThread() override { Join(); }
  void Run() override {
    ran_on_ = GetCurrentThreadId();
    priority_seen_ = GetThreadPriority(GetCurrentThread());
  }
  std::atomic<DWORD> ran_on_{0};
  std::atomic<int> priority_seen_{THREAD_PRIORITY_ERROR_RETURN};
};

TEST(ThreadTest, CreateRunsRunOnANewThread) {
  RecordingThread thread;
  ASSERT_TRUE(thread.Create());
  EXPECT_NE(thread.thread_handle(), nullptr);
  const DWORD id = thread.thread_id();
  EXPECT_NE(id, 0u);
  thread.Join();
  // The ids match only if Run ran on the thread Create reported, and not on the caller.
  EXPECT_EQ(thread.ran_on_.load(), id);
  EXPECT_NE(thread.ran_on_.load(), GetCurrentThreadId());
  EXPECT_EQ(thread.thread_handle(), nullptr);
  EXPECT_EQ(thread.thread_id(), 0u);
}

TEST(ThreadTest, PriorityTable) {
  struct Case {
    int priority;
    bool applied;
    int system;
  } cases[] = {
      {0, false, 0},
      {-3, false, 0},
      {1, true, THREAD_PRIORITY_LOWEST},
      {2, true, THREAD_PRIORITY_BELOW_NORMAL},
      {3, true, THREAD_PRIORITY_HIGHEST},
      {4, true, THREAD_PRIORITY_TIME_CRITICAL},
      {7, true, THREAD_PRIORITY_BELOW_NORMAL},
  };
  for (const Case& c : cases) {
    // The sentinel is overwritten in every applied case, so a mapping that forgot to write the
    // result fails the comparison. Non-applied cases leave it unchecked.
    int system = 12345;
    EXPECT_EQ(velt::Thread::ToSystemPriority(c.priority, &system), c.applied) << c.priority;
    if (c.applied) {
      EXPECT_EQ(system, c.system) << c.priority;
    }
  }
}

TEST(ThreadTest, FailedCreateClearsHandleAndId) {
  RecordingThread thread;
  // The hook affects one Create only, so the same object can be created again afterwards.
  velt::testing_hooks::FailNextThreadCreate();
  EXPECT_FALSE(thread.Create());
  EXPECT_EQ(thread.thread_handle(), nullptr);
  EXPECT_EQ(thread.thread_id(), 0u);
  // The hook is spent: the next start works.
  EXPECT_TRUE(thread.Create());
}

TEST(ThreadTest, DestructorWaitsForTheThread) {
  std::atomic<bool> finished{false};
  class SlowThread : public velt::Thread {
   public:
    explicit SlowThread(std::atomic<bool>* finished) : finished_(finished) {}
    ~SlowThread() override { Join(); }
    void Run() override {
      Sleep(50);
      finished_->store(true);
    }
    std::atomic<bool>* finished_;
  };
  {
    // Run sleeps 50 ms before setting the flag, and leaving this block runs ~SlowThread. The flag
    // reads true only if destruction waited for Run.
    SlowThread thread(&finished);
    ASSERT_TRUE(thread.Create());
  }
  EXPECT_TRUE(finished.load());
}

TEST(ThreadNameTest, NamingNeverKillsTheProgram) {
  // Without a debugger nothing is raised; the raw exception is swallowed by our own handler.
  velt::SetThreadNameForDebugger(GetCurrentThreadId(), "MainThread");
  velt::SetThreadNameForDebugger(GetCurrentThreadId());
  // Passing means only that the process survives the named, unnamed and direct raise calls.
  velt::internal::RaiseThreadNameException(GetCurrentThreadId(), "AsyncModalRunner");
  SUCCEED();
}

}  // namespace
