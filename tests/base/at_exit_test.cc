/*
 * Tests the at-exit manager, the critical-section lock and the one- and two-word singleton guards.
 * An AtExitManager is a scoped object: the static registration calls go to the innermost live
 * manager, whose tasks run last-in-first-out on ProcessCallbacksNow or when it is destroyed. With
 * no manager, registration fails and is reported on stderr. The guards' GetOrCreate runs the
 * creator once among racing threads, leaves the guard empty when the creator returns nullptr, and
 * answers nullptr to a re-entrant call. AtExitSingleton ties an object's life to the manager.
 */
#include "base/util/at_exit.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/log/log.h"
#include "base/synchronization/lock.h"
#include "base/util/singleton.h"
#include "gtest/gtest.h"

namespace velt {
namespace {

// Plain function-pointer callback: param is the std::string it appends '*' to.
void AppendName(void* param) { static_cast<std::string*>(param)->push_back('*'); }

// Tasks and callbacks share one last-in-first-out list, so A, B, * run as "*BA". The pass empties
// the list, so D, registered afterwards, runs exactly once when the manager is destroyed, giving
// "*BAD".
TEST(AtExitManagerTest, RunsCallbacksInReverseOrderOnce) {
  std::string order;
  {
    AtExitManager manager;
    EXPECT_TRUE(AtExitManager::RegisterTask([&order] { order += "A"; }));
    EXPECT_TRUE(AtExitManager::RegisterTask([&order] { order += "B"; }));
    EXPECT_TRUE(AtExitManager::RegisterCallback(&AppendName, &order));
    AtExitManager::ProcessCallbacksNow();
    EXPECT_EQ("*BA", order);
    EXPECT_TRUE(AtExitManager::RegisterTask([&order] { order += "D"; }));
  }
  EXPECT_EQ("*BAD", order);
  EXPECT_FALSE(AtExitManager::IsActive());
}

// Destroying the inner manager runs only its own task. The outer one becomes active again and
// keeps its task until it is processed explicitly.
TEST(AtExitManagerTest, NestedManagerHidesThePreviousOne) {
  std::string order;
  AtExitManager outer;
  AtExitManager::RegisterTask([&order] { order += "outer"; });
  {
    AtExitManager inner;
    AtExitManager::RegisterTask([&order] { order += "inner"; });
  }
  EXPECT_EQ("inner", order);
  EXPECT_TRUE(AtExitManager::IsActive());
  AtExitManager::ProcessCallbacksNow();
  EXPECT_EQ("innerouter", order);
}

// A task registered while the pass is running is executed in that same pass, after the task that
// registered it.
TEST(AtExitManagerTest, CallbackRegisteredDuringThePassRunsInIt) {
  std::string order;
  {
    AtExitManager manager;
    AtExitManager::RegisterTask([&order] {
      order += "first";
      AtExitManager::RegisterTask([&order] { order += "+late"; });
    });
  }
  EXPECT_EQ("first+late", order);
}

// With no manager, both calls are refused and each writes its own report to stderr, together with
// the marker the test looks for.
TEST(AtExitManagerTest, MisuseWithoutManagerIsReportedAndDropped) {
  ASSERT_FALSE(AtExitManager::IsActive());
  std::string order;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(AtExitManager::RegisterCallback(&AppendName, &order));
  AtExitManager::ProcessCallbacksNow();
  std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, report.find("Tried to RegisterCallback without an AtExitManager"));
  EXPECT_NE(std::string::npos, report.find("Tried to ProcessCallbacksNow without an AtExitManager"));
  EXPECT_NE(std::string::npos, report.find("LV_ASS"));
  EXPECT_TRUE(order.empty());
  // A later manager does not inherit the dropped callback.
  { AtExitManager manager; }
  EXPECT_TRUE(order.empty());
}

// Four threads register 250 tasks each, 1000 in all. Every one must run when the manager leaves
// scope, so no registration may be lost under contention.
TEST(AtExitManagerTest, RegistrationsFromManyThreadsAllRun) {
  std::atomic<int> runs{0};
  {
    AtExitManager manager;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&runs] {
        for (int i = 0; i < 250; ++i) AtExitManager::RegisterTask([&runs] { ++runs; });
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  EXPECT_EQ(1000, runs.load());
}

// The pass runs the task below, which waits until the creator is inside creation. That creation
// registers a task with the manager while the pass is running. If registering blocked for the
// whole pass, the task and the creator would wait on each other forever.
TEST(AtExitManagerTest, CallbackWaitingForASingletonBeingCreatedDoesNotDeadlock) {
  // Thread B creates a singleton while the pass runs; its creation registers
  // with the manager. A callback of the pass needs that singleton and waits.
  SingletonWord guard;
  int value = 7;
  void* seen_by_callback = nullptr;
  HANDLE pass_started = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE creating = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread creator;
  {
    AtExitManager manager;
    AtExitManager::RegisterTask([&] {
      ::SetEvent(pass_started);
      ::WaitForSingleObject(creating, INFINITE);
      // Creation is already in progress on the other thread, so this creator is not used: the call
      // waits and returns the other thread's &value, as the check below expects.
      seen_by_callback = guard.GetOrCreate([]() -> void* { return nullptr; });
    });
    creator = std::thread([&] {
      ::WaitForSingleObject(pass_started, INFINITE);
      guard.GetOrCreate([&]() -> void* {
        ::SetEvent(creating);
        ::Sleep(50);
        // Registered during the pass; by the earlier test it runs in that same pass.
        AtExitManager::RegisterTask([] {});
        return &value;
      });
    });
  }
  // Joined only after the manager's scope has closed, that is, after the pass has finished.
  creator.join();
  EXPECT_EQ(&value, seen_by_callback);
  ::CloseHandle(pass_started);
  ::CloseHandle(creating);
}

// The lock is re-entrant for its owner: the owner's TryLock succeeds and must be matched by
// Unlock. A ScopedLock on a null pointer holds nothing. Four threads each increment 20000 times,
// 80000 in all; counter = counter + 1 is a plain read-modify-write, so any missed exclusion would
// show up as a lower total.
TEST(LockTest, ExcludesOtherThreadsAndReenters) {
  CriticalSectionLock lock;
  {
    ScopedLock outer(lock);
    ScopedLock inner(&lock);  // re-entrant for the owner
    EXPECT_TRUE(lock.TryLock());
    lock.Unlock();
  }
  ScopedLock none(static_cast<CriticalSectionLock*>(nullptr));
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        ScopedLock guard(lock);
        counter = counter + 1;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(80000, counter);
}

// TryLock from another thread returns false at once instead of blocking; otherwise join would
// hang.
TEST(LockTest, TryLockFailsWhileAnotherThreadHoldsIt) {
  CriticalSectionLock lock;
  ScopedLock guard(lock);
  bool acquired = true;
  std::thread([&] { acquired = lock.TryLock(); }).join();
  EXPECT_FALSE(acquired);
}

// Races `threads` callers into `get` once the creation is slow enough for
// all of them to arrive while it runs.
template <typename Get>
std::vector<void*> Race(int threads, Get get) {
  std::vector<void*> results(threads);
  std::atomic<bool> go{false};
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      results[t] = get();
    });
  }
  go = true;
  for (std::thread& worker : workers) worker.join();
  return results;
}

int g_value = 42;

// Eight racers, with a 50 ms creation so they arrive while it runs: exactly one creation. Peek
// reads the slot without creating. Reset returns the old value and clears it, so a second Reset
// returns nullptr.
TEST(SingletonTest, OneWordGuardCreatesOnce) {
  SingletonWord guard;
  std::atomic<int> creations{0};
  std::vector<void*> results = Race(8, [&] {
    return guard.GetOrCreate([&]() -> void* {
      ++creations;
      ::Sleep(50);
      return &g_value;
    });
  });
  EXPECT_EQ(1, creations.load());
  for (void* result : results) EXPECT_EQ(&g_value, result);
  EXPECT_EQ(&g_value, guard.Peek());
  EXPECT_EQ(&g_value, guard.Reset());
  EXPECT_EQ(nullptr, guard.Peek());
  EXPECT_EQ(nullptr, guard.Reset());
}

TEST(SingletonTest, TwoWordGuardCreatesOnce) {
  SingletonPair guard;
  std::atomic<int> creations{0};
  std::vector<void*> results = Race(8, [&] {
    return guard.GetOrCreate([&]() -> void* {
      ++creations;
      ::Sleep(50);
      return &g_value;
    });
  });
  EXPECT_EQ(1, creations.load());
  for (void* result : results) EXPECT_EQ(&g_value, result);
  EXPECT_EQ(&g_value, guard.Reset());
  EXPECT_EQ(nullptr, guard.Peek());
}

// A creator that returns nullptr leaves the guard empty, so the next GetOrCreate runs its own
// creator. A call on the same guard from inside its creator returns nullptr instead of waiting for
// itself, while the outer call still stores its result.
TEST(SingletonTest, FailedAndReentrantCreationNeverHang) {
  SingletonWord word;
  EXPECT_EQ(nullptr, word.GetOrCreate([]() -> void* { return nullptr; }));
  EXPECT_EQ(&g_value, word.GetOrCreate([]() -> void* { return &g_value; }));

  SingletonWord reentered;
  void* inner = &g_value;
  void* outer = reentered.GetOrCreate([&]() -> void* {
    inner = reentered.GetOrCreate([]() -> void* { return &g_value; });
    return &g_value;
  });
  EXPECT_EQ(nullptr, inner);
  EXPECT_EQ(&g_value, outer);

  SingletonPair pair;
  void* pair_inner = &g_value;
  pair.GetOrCreate([&]() -> void* {
    pair_inner = pair.GetOrCreate([]() -> void* { return &g_value; });
    return &g_value;
  });
  EXPECT_EQ(nullptr, pair_inner);
}

// Counts live instances, so the test can see the singleton created once and destroyed with the
// manager.
struct Counted {
  static std::atomic<int> alive;
  Counted() { ++alive; }
  ~Counted() { --alive; }
};
std::atomic<int> Counted::alive{0};

// The first racer creates one Counted, registered with the manager. When the manager is destroyed,
// the object is deleted and the guard reset. With no manager, nothing is created; stderr is
// captured only to keep the report out of the test output.
TEST(SingletonTest, AtExitSingletonLivesAsLongAsTheManager) {
  SingletonWord guard;
  {
    AtExitManager manager;
    std::vector<void*> results = Race(8, [&] { return AtExitSingleton<Counted>(guard); });
    for (void* result : results) EXPECT_EQ(results[0], result);
    EXPECT_NE(nullptr, results[0]);
    EXPECT_EQ(1, Counted::alive.load());
  }
  EXPECT_EQ(0, Counted::alive.load());
  EXPECT_EQ(nullptr, guard.Peek());
  // No manager: nothing is created, nothing leaks.
  testing::internal::CaptureStderr();
  EXPECT_EQ(nullptr, AtExitSingleton<Counted>(guard));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(0, Counted::alive.load());
}

// Eight racing callers get one logger, not left inert; the manager at test scope disposes of it
// when the test ends.
TEST(SingletonTest, LoggerCreatedOnceByRacingThreadsAndDestroyedAtExit) {
  AtExitManager manager;
  std::vector<void*> results = Race(8, [] { return static_cast<void*>(Log_Impl::GetInstance()); });
  for (void* result : results) EXPECT_EQ(results[0], result);
  EXPECT_FALSE(static_cast<Log_Impl*>(results[0])->IsInert());
}

}  // namespace
}  // namespace velt
