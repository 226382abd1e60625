#ifndef BASE_THREAD_THREAD_REGISTRY_H_
#define BASE_THREAD_THREAD_REGISTRY_H_

#include <cstdint>
#include <functional>
#include <map>

#include "base/message_loop/message_loop_proxy.h"
#include "base/message_loop/thread_safe_ref_count.h"
#include "base/synchronization/lock.h"
#include "base/time/time_delta.h"

namespace velt {

class FrameworkThread;

// The identifiers under which the setup programs register their two framework threads.
enum ThreadId {
  kThreadUI = 1,    // the main thread with the UI loop; owns every window
  kThreadMisc = 2,  // "misc thread (global)": runs the install or uninstall steps
};

// The process-wide map from small identifiers to framework threads, so that any code can post a
// closure to "thread 2" without holding the thread. Created on first use, destroyed at exit.
//
// A framework thread registers its identifier on itself (normally in Init) and unregisters it
// in Cleanup, before its loop goes, so a registered identifier always leads to a live loop.
// Where nothing registers (the client), every post by identifier returns false and drops its
// closure unrun.
class ThreadRegistry {
 public:
  // Null when no at-exit manager exists to destroy it.
  static ThreadRegistry* GetInstance();

  // On a framework thread: maps `id` to it. False for a negative id, off a framework thread, or
  // when another thread holds the id. Registering the same id again nests.
  static bool Register(int id);
  // On the same thread: undoes one Register; the id is free once every one is undone.
  static bool Unregister();

  static FrameworkThread* FindThread(int id);
  // The loop proxy of the thread registered as `id`; empty when there is none.
  static RefPtr<MessageLoopProxy> GetLoopProxy(int id);

  // Queue the closure on the loop of thread `id`; false, closure destroyed unrun, when no thread
  // with a loop is registered as `id` (or the closure is empty).
  static bool PostTask(int id, std::function<void()> task);
  static bool PostDelayedTask(int id, std::function<void()> task, TimeDelta delay);
  static bool PostDelayedTask(int id, std::function<void()> task, int64_t delay_us);

  // Queues a delayed task on the calling thread's own loop; false when it has none.
  static bool PostDelayedTaskOnCurrentThread(std::function<void()> task, TimeDelta delay);

 private:
  ThreadRegistry() = default;
  ~ThreadRegistry() = default;
  ThreadRegistry(const ThreadRegistry&) = delete;
  ThreadRegistry& operator=(const ThreadRegistry&) = delete;

  static void DestroyAtExit(void* guard);

  CriticalSectionLock lock_;
  std::map<int, FrameworkThread*> threads_;
};

}  // namespace velt

#endif  // BASE_THREAD_THREAD_REGISTRY_H_
