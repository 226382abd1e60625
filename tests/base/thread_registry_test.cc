/*
 * Tests ThreadRegistry, which maps integer ids to framework threads so that tasks can be posted by
 * id. A thread registers from its own Init and unregisters in Cleanup; registrations by the same
 * thread nest, and an id held by one thread is refused to another. Posts to an unknown id, to a
 * stopped thread, or with an empty closure return false and free the closure. RunOn and Event come
 * from the shared test helpers.
 */
#include "base/thread/thread_registry.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <thread>

#include "base/thread/framework_thread.h"
#include "gtest/gtest.h"
#include "thread_test_util.h"

namespace {

using velt::ThreadRegistry;
using velt_test::RunOn;
using velt_test::Token;

// Registers `id` in Init and unregisters it in Cleanup, as the setup programs' threads do.
class RegisteredThread : public velt::FrameworkThread {
 public:
  explicit RegisteredThread(int id) : FrameworkThread("registered thread"), id_(id) {}
  ~RegisteredThread() override { Stop(); }

  // Atomic because Init writes it on the new thread and the test reads it on its own.
  std::atomic<bool> registered{false};

 protected:
  void Init() override { registered = ThreadRegistry::Register(id_); }
  void Cleanup() override { ThreadRegistry::Unregister(); }

 private:
  int id_;
};

class PlainThread : public velt::FrameworkThread {
 public:
  PlainThread() : FrameworkThread("plain thread") {}
  ~PlainThread() override { Stop(); }
};

TEST(ThreadRegistryTest, PostRightAfterStartReachesTheThread) {
  // Start returns only after Init has registered the id, so the post right after it must reach the
  // thread.
  RegisteredThread thread(2);
  ASSERT_TRUE(thread.Start(velt::kDefaultLoop));
  ASSERT_TRUE(thread.registered.load());
  EXPECT_EQ(ThreadRegistry::FindThread(2), &thread);
  velt_test::Event ran;
  EXPECT_TRUE(ThreadRegistry::PostTask(2, [&ran] { ran.Set(); }));
  EXPECT_TRUE(ran.Wait());
  velt_test::Event delayed;
  EXPECT_TRUE(ThreadRegistry::PostDelayedTask(2, [&delayed] { delayed.Set(); },
                                              velt::TimeDelta::FromMilliseconds(20)));
  EXPECT_TRUE(delayed.Wait());
  velt_test::Event delayed_us;
  // The int64_t overload of PostDelayedTask; both forms must deliver.
  EXPECT_TRUE(ThreadRegistry::PostDelayedTask(2, [&delayed_us] { delayed_us.Set(); },
                                              int64_t{20000}));
  EXPECT_TRUE(delayed_us.Wait());
}

TEST(ThreadRegistryTest, RegistrationsNest) {
  RegisteredThread owner(5);
  // Started but never registered, so it can try to take id 5 while owner holds it.
  PlainThread other;
  ASSERT_TRUE(owner.Start(velt::kDefaultLoop));
  ASSERT_TRUE(other.Start(velt::kDefaultLoop));
  ASSERT_TRUE(owner.registered.load());

  EXPECT_TRUE(RunOn(owner, [] { return ThreadRegistry::Register(5); }));     // count 2
  EXPECT_FALSE(RunOn(other, [] { return ThreadRegistry::Register(5); }));    // held
  EXPECT_TRUE(RunOn(owner, [] { return ThreadRegistry::Unregister(); }));    // count 1
  EXPECT_EQ(ThreadRegistry::FindThread(5), &owner);
  EXPECT_FALSE(RunOn(other, [] { return ThreadRegistry::Register(5); }));    // still held
  EXPECT_TRUE(RunOn(owner, [] { return ThreadRegistry::Unregister(); }));    // count 0
  EXPECT_EQ(ThreadRegistry::FindThread(5), nullptr);
  EXPECT_FALSE(RunOn(owner, [] { return ThreadRegistry::Unregister(); }));   // nothing left
  EXPECT_TRUE(RunOn(other, [] { return ThreadRegistry::Register(5); }));     // free now
  EXPECT_EQ(ThreadRegistry::FindThread(5), &other);
  EXPECT_TRUE(RunOn(other, [] { return ThreadRegistry::Unregister(); }));
}

TEST(ThreadRegistryTest, RegisterRefusesBadIdsAndForeignThreads) {
  PlainThread thread;
  ASSERT_TRUE(thread.Start(velt::kDefaultLoop));
  // A negative id is refused even from a framework thread.
  EXPECT_FALSE(RunOn(thread, [] { return ThreadRegistry::Register(-1); }));
  // The test's own thread is no framework thread.
  EXPECT_FALSE(ThreadRegistry::Register(9));
  EXPECT_FALSE(ThreadRegistry::Unregister());
  // Set to true first, so a false afterwards can only come from Register.
  bool from_plain_thread = true;
  std::thread([&from_plain_thread] { from_plain_thread = ThreadRegistry::Register(9); }).join();
  EXPECT_FALSE(from_plain_thread);
  EXPECT_EQ(ThreadRegistry::FindThread(9), nullptr);
}

TEST(ThreadRegistryTest, PostsToAnUnknownIdFailAndDropTheClosure) {
  // The client's situation: nothing is registered under 0 or 3.
  int destroyed = 0;
  bool ran = false;
  {
    // Each refused post drops its copy of the closure; once this scope ends, destroyed must be 1,
    // showing no copy is kept.
    auto token = std::make_shared<Token>(&destroyed);
    EXPECT_FALSE(ThreadRegistry::PostTask(0, [token, &ran] { ran = true; }));
    EXPECT_FALSE(ThreadRegistry::PostDelayedTask(0, [token, &ran] { ran = true; },
                                                 int64_t{2000000}));
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(ThreadRegistry::GetLoopProxy(3));
  EXPECT_EQ(ThreadRegistry::FindThread(3), nullptr);
}

TEST(ThreadRegistryTest, PostsAfterTheLoopDiedFail) {
  auto thread = std::make_unique<RegisteredThread>(7);
  ASSERT_TRUE(thread->Start(velt::kDefaultLoop));
  velt::RefPtr<velt::MessageLoopProxy> proxy = ThreadRegistry::GetLoopProxy(7);
  ASSERT_TRUE(proxy);
  // The proxy belongs to the registered thread, not the test's thread.
  EXPECT_TRUE(proxy->IsCurrentThread() == false);
  // Stop ends the loop, so posts by id and through the still-held proxy must all fail.
  thread->Stop();

  int destroyed = 0;
  bool ran = false;
  {
    auto token = std::make_shared<Token>(&destroyed);
    EXPECT_FALSE(ThreadRegistry::PostTask(7, [token, &ran] { ran = true; }));
    EXPECT_FALSE(proxy->PostTask([token, &ran] { ran = true; }));
    EXPECT_FALSE(proxy->PostDelayedTask([token, &ran] { ran = true; },
                                        velt::TimeDelta::FromMilliseconds(5)));
    EXPECT_FALSE(proxy->PostTaskNoNesting([token, &ran] { ran = true; }));
  }
  EXPECT_EQ(destroyed, 1);  // every refused closure was released
  EXPECT_FALSE(ran);
  thread.reset();
  proxy.reset();  // the last reference of a dead loop's proxy frees it here
}

TEST(ThreadRegistryTest, EmptyClosuresAreRefused) {
  RegisteredThread thread(11);
  ASSERT_TRUE(thread.Start(velt::kDefaultLoop));
  EXPECT_FALSE(ThreadRegistry::PostTask(11, std::function<void()>()));
  EXPECT_FALSE(ThreadRegistry::PostDelayedTask(11, nullptr, velt::TimeDelta::FromSeconds(1)));
  // The loop is unharmed.
  EXPECT_TRUE(RunOn(thread, [] { return true; }));
}

TEST(ThreadRegistryTest, PostDelayedTaskOnCurrentThreadNeedsALoop) {
  // The test's thread has no loop, so posting to the current thread fails; run on the registered
  // thread, the same call succeeds.
  EXPECT_FALSE(ThreadRegistry::PostDelayedTaskOnCurrentThread(
      [] {}, velt::TimeDelta::FromMilliseconds(1)));
  RegisteredThread thread(12);
  ASSERT_TRUE(thread.Start(velt::kDefaultLoop));
  velt_test::Event ran;
  EXPECT_TRUE(RunOn(thread, [&ran] {
    return ThreadRegistry::PostDelayedTaskOnCurrentThread([&ran] { ran.Set(); },
                                                          velt::TimeDelta::FromMilliseconds(10));
  }));
  EXPECT_TRUE(ran.Wait());
}

TEST(ThreadRegistryTest, ConcurrentFirstUseGivesOneRegistry) {
  // The registry may already exist from other tests; all callers must still agree.
  std::atomic<int> go{0};
  // Zero-filled, so a thread that never wrote its slot shows up as null.
  velt::ThreadRegistry* seen[8] = {};
  std::thread threads[8];
  for (int i = 0; i < 8; ++i) {
    threads[i] = std::thread([&, i] {
      // All eight spin until go is set, so their first calls to GetInstance land close together.
      while (go.load() == 0) {
      }
      seen[i] = ThreadRegistry::GetInstance();
    });
  }
  go = 1;
  for (auto& t : threads)
    t.join();
  for (auto* registry : seen) {
    EXPECT_NE(registry, nullptr);
    EXPECT_NE(reinterpret_cast<uintptr_t>(registry), 1u);
    // Every thread must see the same registry as the first.
    EXPECT_EQ(registry, seen[0]);
  }
}

}  // namespace
