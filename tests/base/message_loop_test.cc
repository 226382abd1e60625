// The loop's scheduling, driven by hand on the test's thread with a clock under the test's
// control: the pump is never run, the test plays its part.
#include "base/message_loop/message_loop.h"

#include <windows.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/log/log.h"
#include "base/message_loop/message_loop_proxy.h"
#include "base/time/tick_count.h"
#include "base/util/at_exit.h"
#include "gtest/gtest.h"
#include "thread_test_util.h"

// Defined at namespace scope, so one AtExitManager exists for the whole test run: it is built
// before any test body runs and destroyed only after the last TearDown.
velt::AtExitManager g_at_exit_manager;

namespace {

using velt::MessageLoop;
using velt::TimeDelta;

// The only time source the loop sees during these tests; time moves only when a test writes here.
// It is unsigned 32-bit so the wrap test can set it just below 2^32.
uint32_t g_fake_ms = 0;
uint32_t FakeClock() { return g_fake_ms; }

// Each test gets a fresh MessageLoop on the test's own thread. SetUp installs the fake clock
// before it builds the loop, and TearDown destroys the loop before it removes the clock, so every
// reading the loop takes comes from g_fake_ms.
class ManualLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starting at 1000 rather than 0 keeps due times well clear of zero; expectations such as
    // (1000 + 15) * 1000 below depend on this start.
    g_fake_ms = 1000;
    velt::TickCount::SetMillisecondClockForTesting(&FakeClock);
    loop_ = std::make_unique<MessageLoop>();
  }
  void TearDown() override {
    loop_.reset();
    velt::TickCount::SetMillisecondClockForTesting(nullptr);
  }

  std::function<void()> Record(int value) {
    // The closure captures this, so it must not run after the fixture is gone. The order of values
    // in ran_ shows which tasks ran and in what order.
    return [this, value] { ran_.push_back(value); };
  }
  // Runs immediate tasks until none is left; returns how many calls did work.
  int DrainImmediate() {
    int calls = 0;
    while (loop_->RunImmediateTasks())
      ++calls;
    return calls;
  }
  // Calls RunDueDelayedTasks until it returns false and counts the true calls; the tests expect
  // one task per true call, for example 3 for three due tasks. The next due time it reports is
  // thrown away.
  int DrainDue() {
    int runs = 0;
    int64_t next_due = 0;
    while (loop_->RunDueDelayedTasks(&next_due))
      ++runs;
    return runs;
  }

  std::unique_ptr<MessageLoop> loop_;
  std::vector<int> ran_;
};

TEST_F(ManualLoopTest, LoopIsTheThreadsCurrentLoopWhileItLives) {
  EXPECT_EQ(MessageLoop::current(), loop_.get());
  EXPECT_TRUE(loop_->proxy()->IsCurrentThread());
  loop_.reset();
  EXPECT_EQ(MessageLoop::current(), nullptr);
}

// The poster thread is joined before anything runs, so all three tasks are queued first; each
// RunImmediateTasks call then runs exactly one task, and the fourth call finds nothing.
TEST_F(ManualLoopTest, ImmediateTasksFromAnotherThreadRunInOrderOnePerCall) {
  auto proxy = loop_->proxy();
  std::thread poster([&] {
    for (int i = 1; i <= 3; ++i)
      EXPECT_TRUE(proxy->PostTask(Record(i)));
  });
  poster.join();
  EXPECT_TRUE(loop_->RunImmediateTasks());
  EXPECT_EQ(ran_, (std::vector<int>{1}));
  EXPECT_TRUE(loop_->RunImmediateTasks());
  EXPECT_TRUE(loop_->RunImmediateTasks());
  EXPECT_FALSE(loop_->RunImmediateTasks());
  EXPECT_EQ(ran_, (std::vector<int>{1, 2, 3}));
}

TEST_F(ManualLoopTest, DelayedTasksRunByDueTimeThenByEntryOrder) {
  loop_->PostDelayedTask(Record(1), TimeDelta::FromMilliseconds(50));
  loop_->PostDelayedTask(Record(2), TimeDelta::FromMilliseconds(20));
  loop_->PostDelayedTask(Record(3), TimeDelta::FromMilliseconds(20));
  // Posting 4 and 5 after a 5 ms step makes their delays count from 1005: task 4 is due at 1020,
  // the same as 2 and 3, and task 5 is due at 1015, ahead of all the others.
  g_fake_ms += 5;
  loop_->PostDelayedTask(Record(4), TimeDelta::FromMilliseconds(15));  // due with 2 and 3
  loop_->PostDelayedTask(Record(5), TimeDelta::FromMilliseconds(10));  // posted late, due first
  EXPECT_EQ(DrainImmediate(), 0);  // delayed tasks only move to the heap

  int64_t next_due = 0;
  EXPECT_FALSE(loop_->RunDueDelayedTasks(&next_due));
  // next_due is in microseconds: the earliest due time, 1015 ms for task 5, times 1000.
  EXPECT_EQ(next_due, (1000 + 15) * 1000);
  EXPECT_TRUE(ran_.empty());

  g_fake_ms = 1015;
  EXPECT_EQ(DrainDue(), 1);
  EXPECT_EQ(ran_, (std::vector<int>{5}));
  // At 1020, tasks 2, 3 and 4 share a due time, so entry order decides: 2 and 3 were posted before
  // 4.
  g_fake_ms = 1020;
  EXPECT_EQ(DrainDue(), 3);
  g_fake_ms = 1100;
  EXPECT_EQ(DrainDue(), 1);
  EXPECT_EQ(ran_, (std::vector<int>{5, 2, 3, 4, 1}));
}

TEST_F(ManualLoopTest, EqualDueTimesKeepEntryOrderPastThe32BitSequence) {
  // A 32-bit sequence number would turn negative here and put the last task first.
  loop_->SetNextSequenceNumberForTesting(INT_MAX - 1);
  // Sequence numbers start at INT_MAX - 1, so the third and fourth tasks go past INT_MAX. All four
  // share a due time, so only the sequence number can keep them in order.
  for (int i = 1; i <= 4; ++i)
    loop_->PostDelayedTask(Record(i), TimeDelta::FromMilliseconds(10));
  DrainImmediate();
  g_fake_ms += 10;
  EXPECT_EQ(DrainDue(), 4);
  EXPECT_EQ(ran_, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ManualLoopTest, DelayedTasksAcrossTheMillisecondWrap) {
  // This is 16 ms below the 32-bit wrap, so the due time 0xFFFFFFF0 + 100 lies past 2^32. It can
  // be reached only if the clock carries the wrap into a wider count.
  g_fake_ms = 0xFFFFFFF0u;
  velt::TickCount::Now();  // the clock has seen the pre-wrap reading
  loop_->PostDelayedTask(Record(1), TimeDelta::FromMilliseconds(100));
  DrainImmediate();
  g_fake_ms = 0x50;  // 96 ms later, after the wrap
  EXPECT_EQ(DrainDue(), 0);
  g_fake_ms = 0x54;  // exactly 100 ms later
  EXPECT_EQ(DrainDue(), 1);
  EXPECT_EQ(ran_, (std::vector<int>{1}));
}

TEST_F(ManualLoopTest, ZeroDelayDirectGoesThroughTheHeapButThroughTheProxyIsImmediate) {
  // Even with a zero delay, a direct post goes to the delayed heap. RunImmediateTasks only moves
  // it there and returns false, and DrainDue then runs it without the clock moving, because a due
  // time equal to now counts as due.
  loop_->PostDelayedTask(Record(1), TimeDelta());
  EXPECT_FALSE(loop_->RunImmediateTasks());
  EXPECT_TRUE(ran_.empty());
  EXPECT_EQ(DrainDue(), 1);
  EXPECT_EQ(ran_, (std::vector<int>{1}));

  loop_->proxy()->PostDelayedTask(Record(2), TimeDelta());
  EXPECT_TRUE(loop_->RunImmediateTasks());
  EXPECT_EQ(ran_, (std::vector<int>{1, 2}));
}

TEST_F(ManualLoopTest, NonNestableTaskWaitsForTheOutermostRun) {
  // The loop reads its nesting depth from the RunState given to set_run_state; depth 2 is a nested
  // run and depth 1 is the outermost one.
  MessageLoop::RunState outer;
  outer.depth = 1;
  MessageLoop::RunState nested;
  nested.depth = 2;
  loop_->set_run_state(&nested);
  loop_->PostTaskNoNesting(Record(1));
  loop_->PostTask(Record(2));
  loop_->PostDelayedTaskNoNesting(Record(3), TimeDelta::FromMilliseconds(1));
  EXPECT_TRUE(loop_->RunImmediateTasks());  // 1 is deferred, 2 runs
  EXPECT_EQ(ran_, (std::vector<int>{2}));
  EXPECT_FALSE(loop_->RunImmediateTasks());  // 3 moves to the delayed heap
  g_fake_ms += 1;
  int64_t next_due = 0;
  EXPECT_FALSE(loop_->RunDueDelayedTasks(&next_due));  // 3 is due but deferred too
  EXPECT_FALSE(loop_->RunIdleTasks());                 // not at depth 1
  EXPECT_EQ(ran_, (std::vector<int>{2}));

  loop_->set_run_state(&outer);
  // At depth 1, RunIdleTasks runs the deferred tasks one per call, in the order they were
  // deferred: 1 from the immediate pass, then 3 from the heap.
  EXPECT_TRUE(loop_->RunIdleTasks());
  EXPECT_TRUE(loop_->RunIdleTasks());
  EXPECT_FALSE(loop_->RunIdleTasks());
  EXPECT_EQ(ran_, (std::vector<int>{2, 1, 3}));
  // Both RunStates live on this test's stack, so the loop must stop pointing at them before the
  // test returns.
  loop_->set_run_state(nullptr);
}

TEST_F(ManualLoopTest, NoTaskRunsInsideAnotherTask) {
  bool inner_ran_early = false;
  // While this task runs, the inner RunImmediateTasks and RunDueDelayedTasks calls must both
  // return false. The posted tasks 2 and 3 run only after the outer call returns, through the
  // drains below.
  loop_->PostTask([&] {
    loop_->PostTask(Record(2));
    loop_->PostDelayedTask(Record(3), TimeDelta());
    // A native modal loop here would reach the loop through its pump: it must get nothing.
    inner_ran_early = loop_->RunImmediateTasks();
    int64_t next_due = 0;
    inner_ran_early |= loop_->RunDueDelayedTasks(&next_due);
    EXPECT_FALSE(loop_->nestable_tasks_allowed());
    ran_.push_back(1);
  });
  EXPECT_TRUE(loop_->RunImmediateTasks());
  EXPECT_FALSE(inner_ran_early);
  DrainImmediate();
  DrainDue();
  EXPECT_EQ(ran_, (std::vector<int>{1, 2, 3}));
}

TEST_F(ManualLoopTest, QuitWhenIdleAsksThePumpToQuitOnlyWhenIdle) {
  MessageLoop::RunState state;
  loop_->set_run_state(&state);
  // With a run state set, QuitWhenIdle only sets quit_received in that state; the pump itself is
  // never run here.
  loop_->QuitWhenIdle();
  EXPECT_TRUE(state.quit_received);
  loop_->set_run_state(nullptr);
}

TEST_F(ManualLoopTest, EmptyClosuresAreRefusedAtPostTime) {
  EXPECT_FALSE(loop_->PostTask(std::function<void()>()));
  EXPECT_FALSE(loop_->PostDelayedTask(nullptr, TimeDelta::FromMilliseconds(1)));
  EXPECT_FALSE(loop_->PostTaskNoNesting(nullptr));
  EXPECT_FALSE(loop_->PostDelayedTaskNoNesting(nullptr, TimeDelta()));
  EXPECT_FALSE(loop_->proxy()->PostTask(nullptr));
  // Nothing was queued, so nothing can blow up when the loop runs.
  EXPECT_EQ(DrainImmediate(), 0);
  // The clock moves on so that a 1 ms delayed task would be due, had any been accepted.
  g_fake_ms += 10;
  EXPECT_EQ(DrainDue(), 0);
}

TEST_F(ManualLoopTest, RefusedEmptyClosureWritesOneErrorLine) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // The process id keeps the directory apart from other concurrent test runs that write the same
  // log file name.
  const std::wstring dir = std::wstring(temp) + L"velt_loop_log_" +
                           std::to_wstring(GetCurrentProcessId()) + L"\\";
  CreateDirectoryW(dir.c_str(), nullptr);
  velt::Log_Impl* log = velt::Log_Impl::GetInstance();
  const int old_level = log->GetLevel();
  log->SetDirectory(dir.c_str());
  log->SetFileName(L"loop");
  // With LOG_PLAIN_NAME added, the test expects the file at exactly dir + "loop.txt".
  log->AddFlags(velt::LOG_PLAIN_NAME);
  log->SetLevel(velt::LV_APP);

  EXPECT_FALSE(loop_->PostTask(nullptr));

  // The old level is restored before reading, so later tests log as before.
  log->SetLevel(old_level);
  const std::wstring path = dir + L"loop.txt";
  std::ifstream in(path.c_str(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  const std::string content = text.str();
  // Each search restarts one character past the last hit, so every occurrence is counted once; the
  // test expects exactly one.
  size_t count = 0;
  for (size_t pos = content.find("refused to post an empty task"); pos != std::string::npos;
       pos = content.find("refused to post an empty task", pos + 1))
    ++count;
  EXPECT_EQ(count, 1u) << content;
  DeleteFileW(path.c_str());
  // RemoveDirectoryW removes only an empty directory, so the log file is deleted first.
  RemoveDirectoryW(dir.c_str());
}

// Posts to its loop when it is destroyed, as a closure's captured object may.
struct PostsOnDestruction {
  MessageLoop* loop;
  int* ran;
  // When the loop frees a queued closure holding the last reference to this object, the destructor
  // posts into a loop that is being torn down. The test expects neither of these posts to run.
  ~PostsOnDestruction() {
    loop->PostTask([ran = ran] { ++*ran; });
    loop->PostDelayedTask([ran = ran] { ++*ran; }, TimeDelta::FromMilliseconds(1));
  }
};

TEST_F(ManualLoopTest, DestroyingTheLoopDisposesOfEveryTaskUnrun) {
  int ran = 0;
  int destroyed = 0;
  auto token = std::make_shared<velt_test::Token>(&destroyed);
  // The first batch shares token; DrainImmediate runs the immediate task and the no-nesting one,
  // and leaves the 5 ms task on the heap.
  auto poster = std::make_shared<PostsOnDestruction>(PostsOnDestruction{loop_.get(), &ran});
  loop_->PostTask([token, poster, &ran] { ++ran; });
  loop_->PostDelayedTask([token, &ran] { ++ran; }, TimeDelta::FromMilliseconds(5));
  loop_->PostTaskNoNesting([token, &ran] { ++ran; });
  DrainImmediate();  // moves the delayed task to the heap; runs the two immediate ones
  ran = 0;
  loop_->PostTask([token, poster, &ran] { ++ran; });
  loop_->PostDelayedTask([token, poster, &ran] { ++ran; }, TimeDelta::FromSeconds(10));
  // From here on, only the unrun closures (one immediate, two delayed) hold token and poster.
  // Destroying the loop must free them without running them, and destroyed must reach 1.
  poster.reset();
  token.reset();
  auto proxy = loop_->proxy();
  loop_.reset();
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(destroyed, 1);
  // The proxy outlives the loop; afterwards it refuses posts and is bound to no thread.
  EXPECT_FALSE(proxy->PostTask([] {}));
  EXPECT_FALSE(proxy->IsCurrentThread());
}

class CountingObserver : public MessageLoop::TaskObserver {
 public:
  void WillProcessTask() override { ++will; }
  void DidProcessTask() override { ++did; }
  int will = 0;
  int did = 0;
};

TEST_F(ManualLoopTest, TaskObserversSurroundEveryTask) {
  // Task 3 is posted after the observer is removed, so the counts stay at 2 from tasks 1 and 2.
  CountingObserver observer;
  loop_->AddTaskObserver(&observer);
  loop_->PostTask(Record(1));
  loop_->PostTask(Record(2));
  DrainImmediate();
  loop_->RemoveTaskObserver(&observer);
  loop_->PostTask(Record(3));
  DrainImmediate();
  EXPECT_EQ(observer.will, 2);
  EXPECT_EQ(observer.did, 2);
}

}  // namespace
