#pragma once

#include <chrono>
#include <map>
#include <utility>

#include "include/cef_task.h"

namespace cefstandin {

// Pending tasks ordered by due time; tasks due at the same time keep their
// posting order. Not locked: the owning thread object locks.
class TaskQueue {
 public:
  typedef std::chrono::steady_clock Clock;

  void Push(CefRefPtr<CefTask> task, int64 delay_ms);
  // The first task that is due now, or none.
  CefRefPtr<CefTask> PopDue();
  // Milliseconds until the first task is due (0 when one is due, -1 when empty).
  int64 MsUntilNext() const;
  bool empty() const { return tasks_.empty(); }
  // Hands every pending task out, so the caller can release them unlocked.
  std::multimap<std::pair<Clock::time_point, uint64>, CefRefPtr<CefTask>> TakeAll();

 private:
  uint64 next_seq_ = 0;
  std::multimap<std::pair<Clock::time_point, uint64>, CefRefPtr<CefTask>> tasks_;
};

}  // namespace cefstandin
