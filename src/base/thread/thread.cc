/*
 * Runs a C-runtime thread whose entry, ThreadEntry, calls the virtual Run on the new thread.
 * Create starts the thread and then applies the mapped priority. Join, which the destructor also
 * runs, waits for the thread and then clears the handle and the id. A test hook can make one
 * Create fail.
 */
#include "base/thread/thread.h"

#include <process.h>

#include <cstdint>

namespace velt {
namespace {

// Set by the test hook; Create consumes it with exchange, so exactly one following Create fails.
std::atomic<bool> g_fail_next_create{false};

}  // namespace

namespace testing_hooks {
void FailNextThreadCreate() { g_fail_next_create.store(true); }
}  // namespace testing_hooks

Thread::~Thread() { Join(); }

bool Thread::ToSystemPriority(int priority, int* system_priority) {
  switch (priority) {
    case kPriorityLowest: *system_priority = THREAD_PRIORITY_LOWEST; return true;
    case kPriorityBelowNormal: *system_priority = THREAD_PRIORITY_BELOW_NORMAL; return true;
    case kPriorityHighest: *system_priority = THREAD_PRIORITY_HIGHEST; return true;
    case kPriorityTimeCritical: *system_priority = THREAD_PRIORITY_TIME_CRITICAL; return true;
    default: break;
  }
  // Any other positive value, such as 7, falls back to below normal; 0 and negatives apply
  // nothing.
  if (priority > 0) {
    *system_priority = THREAD_PRIORITY_BELOW_NORMAL;
    return true;
  }
  return false;
}

bool Thread::Create() {
  unsigned id = 0;
  uintptr_t handle = 0;
  if (!g_fail_next_create.exchange(false))
    handle = _beginthreadex(nullptr, 0, &Thread::ThreadEntry, this, 0, &id);
  if (handle == 0 || handle == 1) {
    thread_handle_.Reset();
    thread_id_.store(0);
    return false;
  }
  thread_handle_.Reset(reinterpret_cast<HANDLE>(handle));
  thread_id_.store(id);
  int system_priority = 0;
  // The thread is already running here, so its first instructions may run at the default priority.
  if (ToSystemPriority(priority_, &system_priority))
    SetThreadPriority(thread_handle_.Get(), system_priority);
  return true;
}

void Thread::Join() {
  if (!thread_handle_.IsValid())
    return;
  if (WaitForSingleObject(thread_handle_.Get(), INFINITE) != WAIT_OBJECT_0)
    TerminateThread(thread_handle_.Get(), 0);
  thread_handle_.Reset();
  thread_id_.store(0);
}

unsigned __stdcall Thread::ThreadEntry(void* param) {
  static_cast<Thread*>(param)->Run();
  // Ends the thread through the C runtime; the return below is not reached.
  _endthreadex(0);
  return 0;
}

}  // namespace velt
