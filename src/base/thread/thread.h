#ifndef BASE_THREAD_THREAD_H_
#define BASE_THREAD_THREAD_H_

#include <windows.h>

#include <atomic>

#include "base/win/scoped_handle.h"

namespace velt {

// A thin operating-system thread: Create starts a thread that calls Run. Derived classes put the
// thread's work in Run and must make sure it has ended before their own destructor finishes
// (Join), since this base's destructor can only wait for the thread, not keep Run's object alive.
class Thread {
 public:
  // Priorities applied after the start; 0 leaves the system default.
  enum Priority {
    kPriorityDefault = 0,
    kPriorityLowest = 1,
    kPriorityBelowNormal = 2,
    kPriorityHighest = 3,
    kPriorityTimeCritical = 4,
  };

  Thread() = default;
  // Waits for a started thread without a time limit (terminating it when the wait fails).
  virtual ~Thread();

  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // The thread's work; runs on the new thread. Empty here.
  virtual void Run() {}

  // Starts the thread and applies the priority; false (handle and id cleared) when it could not
  // be started.
  bool Create();

  // Waits for the thread to end, terminating it when the wait fails, and closes the handle.
  // Nothing to do when no thread was started. Never call it on the thread itself.
  void Join();

  DWORD thread_id() const { return thread_id_.load(); }
  HANDLE thread_handle() const { return thread_handle_.Get(); }
  int priority() const { return priority_; }
  void set_priority(int priority) { priority_ = priority; }

  // The Windows priority for one of ours, or nothing to apply (false).
  static bool ToSystemPriority(int priority, int* system_priority);

 protected:
  void set_thread_id(DWORD id) { thread_id_.store(id); }

 private:
  static unsigned __stdcall ThreadEntry(void* param);

  std::atomic<DWORD> thread_id_{0};
  ScopedHandle thread_handle_;
  int priority_ = kPriorityDefault;
};

namespace testing_hooks {
// Makes the next Thread::Create fail as if the system refused the thread.
void FailNextThreadCreate();
}  // namespace testing_hooks

}  // namespace velt

#endif  // BASE_THREAD_THREAD_H_
