/*
 * Runs one worker thread that drains a mutex-guarded queue of tasks in first-in, first-out order.
 * Post queues a task and wakes the worker. Stop marks stopping, wakes the worker, and joins it
 * once the queue is empty.
 */
#include "sdk_thread.h"

namespace telsdk {

void SdkThread::Start() {
  std::lock_guard<std::mutex> guard(lock_);
  // A second Start while running does nothing.
  if (running_) return;
  running_ = true;
  stopping_ = false;
  thread_ = std::thread(&SdkThread::Run, this);
  // Stores the id so IsCurrent can tell when a caller is inside a callback.
  id_ = thread_.get_id();
}

bool SdkThread::Post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Once Stop has begun, new tasks are refused and dropped.
    if (!running_ || stopping_) return false;
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
  return true;
}

void SdkThread::Stop() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!running_) return;
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> guard(lock_);
  running_ = false;
  id_ = std::thread::id();
}

void SdkThread::Run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> guard(lock_);
      wake_.wait(guard, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;  // stopping, and all that was queued has run
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Runs outside the lock, so a task may Post further tasks.
    task();
  }
}

}  // namespace telsdk
