// The at-exit manager: a stack of callbacks run, most recent first, when the
// manager object is destroyed at the end of the program's entry function.
// Process-wide singletons register their destruction here.
//
// Each program builds one on the stack of its entry function before anything
// else. Managers may nest; the newest one is current until it is destroyed.
#ifndef BASE_UTIL_AT_EXIT_H_
#define BASE_UTIL_AT_EXIT_H_

#include <atomic>
#include <deque>
#include <functional>

#include "base/synchronization/lock.h"

namespace velt {

class AtExitManager {
 public:
  using Callback = void (*)(void* param);

  AtExitManager();
  // Runs the callbacks, makes the previous manager current again and drops
  // any callback that arrived after the pass without running it.
  ~AtExitManager();
  AtExitManager(const AtExitManager&) = delete;
  AtExitManager& operator=(const AtExitManager&) = delete;

  // Pushes `func(param)` onto the current manager. Without a current manager
  // the misuse is reported (to the debugger and stderr, never to the logger,
  // which may not exist) and the callback is dropped: false.
  static bool RegisterCallback(Callback func, void* param);
  static bool RegisterTask(std::function<void()> task);

  // Runs and removes every callback of the current manager, most recently
  // registered first. A callback registered during the pass runs in it too.
  static void ProcessCallbacksNow();

  // True while some manager is current.
  static bool IsActive();

 private:
  CriticalSectionLock lock_;
  std::deque<std::function<void()>> stack_;
  AtExitManager* previous_;
};

// Reports a misuse of the base library's lifetime machinery without going
// through the logger: to the debugger and to stderr.
void ReportLifetimeMisuse(const char* message);

}  // namespace velt

#endif  // BASE_UTIL_AT_EXIT_H_
