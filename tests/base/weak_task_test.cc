/*
 * Tests RepeatWeakly and PostTaskToThread on a FrameworkThread worker that registers under id 21
 * in ThreadRegistry during Init and unregisters in Cleanup. Repetitions are started from tasks on
 * the worker because RepeatWeakly returns false without a loop on the calling thread. SettledCount
 * then waits until the run count stops changing. Each test ends a repetition a different way: by
 * its count, an invalidated flag, the closure destroying its owner, or the owner dying between
 * steps. Owners reset through RunOn are destroyed on the worker thread.
 */
#include "base/callback/weak_task.h"

#include <windows.h>

#include <atomic>
#include <memory>

#include "base/thread/framework_thread.h"
#include "base/thread/thread_registry.h"
#include "gtest/gtest.h"
#include "thread_test_util.h"

namespace {

using velt::TimeDelta;
using velt_test::Event;
using velt_test::RunOn;

class WorkerThread : public velt::FrameworkThread {
 public:
  explicit WorkerThread(int id) : FrameworkThread("weak task worker"), id_(id) {}
  ~WorkerThread() override { Stop(); }

 protected:
  // Registering under id_ is what lets PostTaskToThread reach this worker by the number 21.
  void Init() override { velt::ThreadRegistry::Register(id_); }
  void Cleanup() override { velt::ThreadRegistry::Unregister(); }

 private:
  int id_;
};

class Owner : public velt::SupportWeakCallback {};

class RepeatTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(worker_.Start(velt::kDefaultLoop)); }

  // Waits until nothing has run for `quiet_ms`, then reports the count (read on the worker).
  int SettledCount(std::atomic<int>& runs, DWORD quiet_ms = 150) {
    int last = -1;
    for (int i = 0; i < 100; ++i) {
      Sleep(quiet_ms);
      const int now = runs.load();
      if (now == last)
        return now;
      last = now;
    }
    return runs.load();
  }

  WorkerThread worker_{21};
};

TEST_F(RepeatTest, CountThreeRunsThreeTimesAtTheDelay) {
  std::atomic<int> runs{0};
  auto owner = std::make_shared<Owner>();
  const DWORD start = GetTickCount();
  std::atomic<DWORD> third_at{0};
  EXPECT_TRUE(RunOn(worker_, [&] {
    return owner->RepeatWeakly([&] {  // the member form the windows use
      if (++runs == 3)
        third_at = GetTickCount();
    }, TimeDelta::FromMilliseconds(20), 3);
  }));
  EXPECT_EQ(SettledCount(runs), 3);
  EXPECT_GE(third_at.load() - start, 50u);  // three delays of 20 ms, give or take a tick
  RunOn(worker_, [&owner] { owner.reset(); });
}

TEST_F(RepeatTest, EndlessRepeatStopsWhenTheFlagIsReset) {
  std::atomic<int> runs{0};
  auto flag = std::make_shared<velt::WeakCallbackFlag>();
  RunOn(worker_, [&] {
    // A count of -1 repeats without end. The closure invalidates the flag on its fifth run, so no
    // sixth run follows.
    velt::RepeatWeakly(*flag, [&] {
      if (++runs == 5)
        flag->Invalidate();
    }, TimeDelta::FromMilliseconds(5), -1);
  });
  EXPECT_EQ(SettledCount(runs), 5);
  RunOn(worker_, [&flag] { flag.reset(); });
}

TEST_F(RepeatTest, ClosureThatDestroysItsOwnerEndsTheRepetition) {
  std::atomic<int> runs{0};
  Owner* owner = nullptr;
  RunOn(worker_, [&] {
    owner = new Owner();
    // The closure deletes its own owner on the second run. The repetition must stop there without
    // calling the closure again.
    velt::RepeatWeakly(*owner, [&] {
      if (++runs == 2) {
        delete owner;
        owner = nullptr;
      }
    }, TimeDelta::FromMilliseconds(5), -1);
  });
  EXPECT_EQ(SettledCount(runs), 2);
}

TEST_F(RepeatTest, DestroyingTheOwnerBetweenStepsSilencesTheNextStep) {
  std::atomic<int> runs{0};
  Event first;
  auto owner = std::make_unique<Owner>();
  RunOn(worker_, [&] {
    velt::RepeatWeakly(*owner, [&] {
      ++runs;
      first.Set();
    }, TimeDelta::FromMilliseconds(40), -1);
  });
  ASSERT_TRUE(first.Wait());
  RunOn(worker_, [&owner] { owner.reset(); });  // the next step is already queued
  EXPECT_EQ(SettledCount(runs), 1);
}

TEST_F(RepeatTest, RepeatNeedsALoopOnTheCallingThread) {
  Owner owner;
  // The test's own thread has no message loop, so no step can be scheduled.
  EXPECT_FALSE(velt::RepeatWeakly(owner, [] {}, TimeDelta::FromMilliseconds(1), 1));
}

TEST_F(RepeatTest, PostTaskToThreadRunsOnlyWhileTheOwnerLives) {
  auto owner = std::make_unique<Owner>();
  Event ran;
  EXPECT_TRUE(owner->PostTaskToThread(21, [&ran] { ran.Set(); }));
  EXPECT_TRUE(ran.Wait());

  // Hold the worker, post, destroy the owner, release: the task finds the owner gone.
  Event gate;
  bool late_ran = false;
  // The empty task drains anything queued earlier, so the gate task next blocks the worker while
  // the weak task is posted behind it.
  RunOn(worker_, [] {});
  worker_.message_loop_proxy()->PostTask([&gate] { gate.Wait(); });
  EXPECT_TRUE(velt::PostTaskToThread(*owner, 21, [&late_ran] { late_ran = true; }));
  // The owner is destroyed on the test thread while the worker is still blocked, before the weak
  // task can run.
  owner.reset();
  gate.Set();
  // This empty task is queued behind the weak one, so once it returns the weak task has had its
  // turn and has found its owner gone.
  RunOn(worker_, [] {});
  EXPECT_FALSE(late_ran);

  Owner other;
  // No thread registered 99, so the post is refused.
  EXPECT_FALSE(velt::PostTaskToThread(other, 99, [] {}));  // nobody is 99
}

}  // namespace
