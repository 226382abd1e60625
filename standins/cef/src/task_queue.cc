/*
 * Keeps tasks in a multimap keyed by due time plus a rising sequence number, so the earliest due
 * task is always first and tasks due at the same moment leave in posting order.
 */
#include "task_queue.h"

namespace cefstandin {

void TaskQueue::Push(CefRefPtr<CefTask> task, int64 delay_ms) {
  if (delay_ms < 0) delay_ms = 0;
  Clock::time_point due = Clock::now() + std::chrono::milliseconds(delay_ms);
  tasks_.emplace(std::make_pair(due, next_seq_++), task);
}

CefRefPtr<CefTask> TaskQueue::PopDue() {
  if (tasks_.empty() || tasks_.begin()->first.first > Clock::now()) return nullptr;
  CefRefPtr<CefTask> task = tasks_.begin()->second;
  tasks_.erase(tasks_.begin());
  return task;
}

int64 TaskQueue::MsUntilNext() const {
  if (tasks_.empty()) return -1;
  auto wait = tasks_.begin()->first.first - Clock::now();
  int64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count();
  // With less than a whole millisecond left, the cast truncates to 0, which would read as due, so
  // 1 is reported instead.
  if (ms <= 0 && wait.count() > 0) ms = 1;
  return ms < 0 ? 0 : ms;
}

std::multimap<std::pair<TaskQueue::Clock::time_point, uint64>, CefRefPtr<CefTask>>
TaskQueue::TakeAll() {
  auto all = std::move(tasks_);
  tasks_.clear();
  return all;
}

}  // namespace cefstandin
