#include "base/util/at_exit.h"

#include <stdio.h>

#include <new>
#include <string>
#include <utility>

namespace velt {
namespace {

std::atomic<AtExitManager*> g_current_manager{nullptr};

// Guards the switch of the current manager (exclusive) against registrations
// that have already read it (shared), so that a late registration never
// touches a manager that is being destroyed. Registrations hold it shared
// while they wait for the manager's lock, so a callback that registers during
// the pass is never blocked by them. Statically initialised: usable before and
// after any constructor or destructor of static objects.
SRWLOCK g_current_guard = SRWLOCK_INIT;

class CurrentGuard {
 public:
  enum Mode { kShared, kExclusive };
  explicit CurrentGuard(Mode mode) : mode_(mode) {
    if (mode_ == kExclusive)
      ::AcquireSRWLockExclusive(&g_current_guard);
    else
      ::AcquireSRWLockShared(&g_current_guard);
  }
  ~CurrentGuard() {
    if (mode_ == kExclusive)
      ::ReleaseSRWLockExclusive(&g_current_guard);
    else
      ::ReleaseSRWLockShared(&g_current_guard);
  }
  CurrentGuard(const CurrentGuard&) = delete;
  CurrentGuard& operator=(const CurrentGuard&) = delete;

 private:
  Mode mode_;
};

constexpr char kMisuseSource[] = "src/base/util/at_exit";

}  // namespace

void ReportLifetimeMisuse(const char* message) {
  // The logger itself lives on the at-exit manager, so a missing manager is
  // reported past it.
  char line[512];
  _snprintf(line, sizeof(line) - 1, "[%lu/%lu %s LV_ASS] %s\r\n",
            static_cast<unsigned long>(::GetCurrentProcessId()),
            static_cast<unsigned long>(::GetCurrentThreadId()), kMisuseSource, message);
  line[sizeof(line) - 1] = '\0';
  ::OutputDebugStringA(line);
  fputs(line, stderr);
  fflush(stderr);
}

AtExitManager::AtExitManager() {
  CurrentGuard guard(CurrentGuard::kExclusive);
  previous_ = g_current_manager.load(std::memory_order_relaxed);
  g_current_manager.store(this, std::memory_order_release);
}

AtExitManager::~AtExitManager() {
  if (!g_current_manager.load(std::memory_order_acquire)) {
    ReportLifetimeMisuse("Tried to ~AtExitManager without an AtExitManager");
    return;
  }
  ProcessCallbacksNow();
  {
    CurrentGuard guard(CurrentGuard::kExclusive);
    g_current_manager.store(previous_, std::memory_order_release);
  }
  // A registration that arrived after the pass is dropped unrun.
  ScopedLock lock(lock_);
  stack_.clear();
}

bool AtExitManager::RegisterTask(std::function<void()> task) {
  CurrentGuard guard(CurrentGuard::kShared);
  AtExitManager* manager = g_current_manager.load(std::memory_order_acquire);
  if (!manager) {
    ReportLifetimeMisuse("Tried to RegisterCallback without an AtExitManager");
    return false;
  }
  ScopedLock lock(manager->lock_);
  try {
    manager->stack_.push_back(std::move(task));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool AtExitManager::RegisterCallback(Callback func, void* param) {
  if (!func) return false;
  return RegisterTask([func, param]() { func(param); });
}

void AtExitManager::ProcessCallbacksNow() {
  AtExitManager* manager = nullptr;
  {
    CurrentGuard guard(CurrentGuard::kShared);
    manager = g_current_manager.load(std::memory_order_acquire);
  }
  if (!manager) {
    ReportLifetimeMisuse("Tried to ProcessCallbacksNow without an AtExitManager");
    return;
  }
  // The lock guards the stack, not the callbacks: a callback runs without it,
  // so a thread that is creating a singleton (and registering it) while the
  // pass runs can never wait on a callback that waits on that singleton.
  for (;;) {
    std::function<void()> task;
    {
      ScopedLock lock(manager->lock_);
      if (manager->stack_.empty()) break;
      task = std::move(manager->stack_.back());
      manager->stack_.pop_back();
    }
    task();
  }
}

bool AtExitManager::IsActive() {
  return g_current_manager.load(std::memory_order_acquire) != nullptr;
}

}  // namespace velt
