#pragma once

#include <windows.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "include/cef_task.h"
#include "task_queue.h"

namespace cefstandin {

// An engine thread that runs posted tasks.
class EngineThread {
 public:
  virtual ~EngineThread() {}
  // Thread-safe. False after Close; the task is then released unrun.
  virtual bool Post(CefRefPtr<CefTask> task, int64 delay_ms) = 0;
  // Stops taking tasks and releases the pending ones unrun.
  virtual void Close() = 0;
  DWORD thread_id() const { return thread_id_; }

 protected:
  DWORD thread_id_ = 0;
};

// Runs tasks on a thread with a Win32 message loop through a hidden window,
// so they also run inside modal loops (message boxes, menus, dialogs).
class WindowThread : public EngineThread {
 public:
  // Must be made on the thread that will run the tasks.
  WindowThread();
  ~WindowThread() override;
  bool Post(CefRefPtr<CefTask> task, int64 delay_ms) override;
  void Close() override;
  // Runs the tasks that are due now (CefDoMessageLoopWork).
  void RunDueTasks();

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void ScheduleLocked();

  std::mutex lock_;
  TaskQueue queue_;
  bool closed_ = false;
  bool wake_posted_ = false;
  // The window's timer for the next delayed task, and when it fires.
  bool timer_set_ = false;
  TaskQueue::Clock::time_point timer_due_;
  HWND hwnd_ = nullptr;
};

// A plain worker thread with its own task queue.
class WorkerThread : public EngineThread {
 public:
  WorkerThread();
  ~WorkerThread() override;
  bool Post(CefRefPtr<CefTask> task, int64 delay_ms) override;
  void Close() override;

 private:
  void Run();

  std::mutex lock_;
  std::condition_variable wake_;
  TaskQueue queue_;
  bool closed_ = false;
  std::thread thread_;
};

// The engine threads of this process by identifier.
void RegisterEngineThread(CefThreadId id, std::shared_ptr<EngineThread> thread);
std::shared_ptr<EngineThread> UnregisterEngineThread(CefThreadId id);
std::shared_ptr<EngineThread> FindEngineThread(CefThreadId id);

}  // namespace cefstandin
