/*
 * Runs engine tasks on registered threads and serves the CEF task API from them. A WindowThread
 * queues tasks and drains them from a hidden message-only window, woken by a posted message when a
 * task is due and by a window timer for delayed ones; a WorkerThread drains its own queue on a
 * std::thread blocked on a condition variable. A three-slot registry maps thread identifiers to
 * these objects, and CefPostTask, CefCurrentlyOn and the task runners look the thread up there on
 * every call. Every post, posted or refused, is reported as an automation event.
 */
#include "engine_thread.h"

#include "automation.h"
#include "include/base/cef_logging.h"
#include "include/wrapper/cef_closure_task.h"

namespace cefstandin {
namespace {

const wchar_t kTaskWindowClass[] = L"CefStandinTaskWindow";
const UINT kWakeMessage = WM_APP + 0x2f1;
const UINT_PTR kTimerId = 1;
// Tasks run per wake before the window gives other messages a turn.
const int kTasksPerWake = 64;

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}
// One slot for each value Slot can return: TID_UI, TID_FILE_BACKGROUND and TID_RENDERER.
std::shared_ptr<EngineThread> g_threads[TID_RENDERER + 1];

// The non-UI thread identifiers all name the one worker (the file thread).
int Slot(CefThreadId id) {
  // So CefCurrentlyOn(TID_IO) is true on the worker that serves TID_FILE_BACKGROUND, because both
  // look up the same slot.
  if (id == TID_UI || id == TID_RENDERER) return id;
  if (id < 0 || id > TID_RENDERER) return -1;
  return TID_FILE_BACKGROUND;
}

}  // namespace

WindowThread::WindowThread() {
  // Recorded here, which is why the object must be built on the thread that pumps its messages.
  thread_id_ = GetCurrentThreadId();
  WNDCLASSEXW wc = {sizeof(wc)};
  wc.lpfnWndProc = &WindowThread::WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kTaskWindowClass;
  RegisterClassExW(&wc);
  // HWND_MESSAGE makes a message-only window: never shown, it only receives the wake and timer
  // messages.
  hwnd_ = CreateWindowExW(0, kTaskWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                          wc.hInstance, nullptr);
  CHECK(hwnd_);
  // WndProc finds the object through this pointer; until it is set, messages go to DefWindowProcW.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

WindowThread::~WindowThread() {
  Close();
  if (hwnd_) {
    // Cleared before destroying so that any message still handled goes to DefWindowProcW instead
    // of reaching the object being destroyed.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

bool WindowThread::Post(CefRefPtr<CefTask> task, int64 delay_ms) {
  std::unique_lock<std::mutex> guard(lock_);
  // A refused task is released after unlocking, so a destructor that posts again cannot try to
  // take the lock already held here.
  if (closed_ || !task) {
    guard.unlock();
    task = nullptr;
    return false;
  }
  queue_.Push(task, delay_ms);
  ScheduleLocked();
  return true;
}

void WindowThread::Close() {
  decltype(queue_.TakeAll()) pending;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Once closed, Post refuses and RunDueTasks stops, and the queue is emptied in the same locked
    // step so no task slips in between.
    closed_ = true;
    pending = queue_.TakeAll();
  }
  pending.clear();  // Released unrun, outside the lock.
}

void WindowThread::ScheduleLocked() {
  int64 wait = queue_.MsUntilNext();
  // A negative wait means no task is queued, so no wake and no timer are needed.
  if (wait < 0) return;
  // A task due now gets one wake message; wake_posted_ keeps many posts from flooding the queue
  // with duplicates until RunDueTasks clears it.
  if (wait == 0) {
    if (!wake_posted_) {
      wake_posted_ = true;
      PostMessageW(hwnd_, kWakeMessage, 0, 0);
    }
    return;
  }
  // The timer can only be set on the window's own thread; other threads wake
  // it and it sets the timer itself. A timer already set that fires no later
  // is kept: every timer call is a trip to the window system.
  if (GetCurrentThreadId() == thread_id_) {
    const TaskQueue::Clock::time_point now = TaskQueue::Clock::now();
    const TaskQueue::Clock::time_point due = now + std::chrono::milliseconds(wait);
    // E.g. a timer due in 50 ms is kept when the new earliest task is due in 200 ms, since
    // RunDueTasks reschedules when it fires; if the task is due in 10 ms the timer is set again,
    // which replaces the one with the same id.
    if (timer_set_ && timer_due_ > now && timer_due_ <= due) return;
    // Waits shorter than USER_TIMER_MINIMUM are raised to it, so such a task runs slightly late.
    SetTimer(hwnd_, kTimerId, static_cast<UINT>(wait < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : wait),
             nullptr);
    timer_set_ = true;
    timer_due_ = due;
  } else if (!wake_posted_) {
    wake_posted_ = true;
    PostMessageW(hwnd_, kWakeMessage, 0, 0);
  }
}

void WindowThread::RunDueTasks() {
  // The events these tasks report go out together once they have run.
  Automation::Batch events;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Cleared before running, so a Post made while these tasks run can post a fresh wake.
    wake_posted_ = false;
  }
  for (int i = 0; i < kTasksPerWake; ++i) {
    CefRefPtr<CefTask> task;
    {
      std::lock_guard<std::mutex> guard(lock_);
      // Checked before every task, so a task that closes the thread stops the ones after it.
      if (closed_) return;
      task = queue_.PopDue();
      // Wake for the rest before running: the task may open a modal loop,
      // inside which the later tasks must still run.
      if (task) ScheduleLocked();
    }
    if (!task) break;
    task->Execute();
  }
  std::lock_guard<std::mutex> guard(lock_);
  if (closed_) return;
  // Killed only when it has already fired and nothing is due at once; ScheduleLocked below then
  // sets a timer for the next delayed task, if any.
  if (timer_set_ && queue_.MsUntilNext() != 0 && timer_due_ <= TaskQueue::Clock::now()) {
    // The timer has fired (it would fire again and again): set anew below, or not at all.
    KillTimer(hwnd_, kTimerId);
    timer_set_ = false;
  }
  ScheduleLocked();
}

LRESULT CALLBACK WindowThread::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The pointer is zero before the constructor sets it and after the destructor clears it, and
  // then every message goes to DefWindowProcW.
  auto* self = reinterpret_cast<WindowThread*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && (msg == kWakeMessage || (msg == WM_TIMER && wp == kTimerId))) {
    self->RunDueTasks();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

WorkerThread::WorkerThread() {
  std::mutex started_lock;
  std::condition_variable started;
  bool ready = false;
  // The new thread stores its id under started_lock before running tasks, so thread_id() is valid
  // once the constructor returns.
  thread_ = std::thread([&] {
    {
      std::lock_guard<std::mutex> g(started_lock);
      thread_id_ = GetCurrentThreadId();
      ready = true;
    }
    started.notify_one();
    Run();
  });
  std::unique_lock<std::mutex> g(started_lock);
  started.wait(g, [&] { return ready; });
}

WorkerThread::~WorkerThread() { Close(); }

bool WorkerThread::Post(CefRefPtr<CefTask> task, int64 delay_ms) {
  std::unique_lock<std::mutex> guard(lock_);
  if (closed_ || !task) {
    guard.unlock();
    task = nullptr;
    return false;
  }
  queue_.Push(task, delay_ms);
  wake_.notify_one();
  return true;
}

void WorkerThread::Close() {
  decltype(queue_.TakeAll()) pending;
  {
    std::lock_guard<std::mutex> guard(lock_);
    closed_ = true;
    pending = queue_.TakeAll();
  }
  wake_.notify_all();
  pending.clear();
  // A task that closes its own worker cannot join itself, since std::thread::join throws in that
  // case, so the thread is detached instead.
  if (thread_.joinable() && std::this_thread::get_id() != thread_.get_id()) thread_.join();
  else if (thread_.joinable()) thread_.detach();
}

void WorkerThread::Run() {
  for (;;) {
    CefRefPtr<CefTask> task;
    {
      std::unique_lock<std::mutex> guard(lock_);
      for (;;) {
        if (closed_) return;
        task = queue_.PopDue();
        if (task) break;
        // With nothing queued it waits until notified; otherwise it waits at most until the next
        // delayed task is due, then loops back, which also absorbs spurious wake-ups.
        int64 wait = queue_.MsUntilNext();
        if (wait < 0) wake_.wait(guard);
        else wake_.wait_for(guard, std::chrono::milliseconds(wait));
      }
    }
    task->Execute();
  }
}

void RegisterEngineThread(CefThreadId id, std::shared_ptr<EngineThread> thread) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  // Identifiers that share a slot replace each other: registering TID_IO replaces the thread
  // registered for TID_FILE_BACKGROUND.
  g_threads[Slot(id)] = std::move(thread);
}

std::shared_ptr<EngineThread> UnregisterEngineThread(CefThreadId id) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  return std::move(g_threads[Slot(id)]);
}

std::shared_ptr<EngineThread> FindEngineThread(CefThreadId id) {
  int slot = Slot(id);
  if (slot < 0) return nullptr;
  std::lock_guard<std::mutex> guard(RegistryLock());
  return g_threads[slot];
}

}  // namespace cefstandin

bool CefCurrentlyOn(CefThreadId thread_id) {
  // True only when a thread is registered for the identifier's slot and that thread's recorded id
  // is the calling one.
  auto thread = cefstandin::FindEngineThread(thread_id);
  return thread && thread->thread_id() == GetCurrentThreadId();
}

bool CefPostTask(CefThreadId thread_id, CefRefPtr<CefTask> task) {
  return CefPostDelayedTask(thread_id, task, 0);
}

bool CefPostDelayedTask(CefThreadId thread_id, CefRefPtr<CefTask> task, int64 delay_ms) {
  auto thread = cefstandin::FindEngineThread(thread_id);
  // False when no thread is registered for the slot or the thread has been closed.
  bool posted = thread && thread->Post(task, delay_ms);
  cefstandin::AutomationEvent("CefPostTask")
      .Arg("thread", static_cast<int>(thread_id))
      .Arg("delay_ms", delay_ms)
      .Result(posted)
      .Send();
  return posted;
}

namespace {

class ClosureTask : public CefTask {
 public:
  explicit ClosureTask(const base::Closure& closure) : closure_(closure) {}
  void Execute() override {
    // Runs once; the closure (and what it binds) goes with it.
    base::Closure closure = std::move(closure_);
    closure_.Reset();
    if (!closure.is_null()) closure.Run();
  }

 private:
  base::Closure closure_;
  IMPLEMENT_REFCOUNTING(ClosureTask);
};

class TaskRunnerImpl : public CefTaskRunner {
 public:
  explicit TaskRunnerImpl(CefThreadId id) : id_(id) {}
  bool IsSame(CefRefPtr<CefTaskRunner> that) override {
    // Two runners are the same only when their identifiers are equal, even if both identifiers
    // share one slot.
    auto* other = dynamic_cast<TaskRunnerImpl*>(that.get());
    return other && other->id_ == id_;
  }
  bool BelongsToCurrentThread() override { return CefCurrentlyOn(id_); }
  // Compares the identifier as given, without mapping it to a slot.
  bool BelongsToThread(CefThreadId thread_id) override { return thread_id == id_; }
  bool PostTask(CefRefPtr<CefTask> task) override { return CefPostTask(id_, task); }
  bool PostDelayedTask(CefRefPtr<CefTask> task, int64 delay_ms) override {
    return CefPostDelayedTask(id_, task, delay_ms);
  }

 private:
  CefThreadId id_;
  IMPLEMENT_REFCOUNTING(TaskRunnerImpl);
};

}  // namespace

CefRefPtr<CefTask> CefCreateClosureTask(const base::Closure& closure) {
  // A null closure is a failed check that ends the process.
  if (closure.is_null()) cefstandin::FatalCheck(__FILE__, __LINE__, "!closure.is_null()");
  return new ClosureTask(closure);
}

bool CefPostTask(CefThreadId thread_id, const base::Closure& closure) {
  return CefPostTask(thread_id, CefCreateClosureTask(closure));
}

bool CefPostDelayedTask(CefThreadId thread_id, const base::Closure& closure, int64 delay_ms) {
  return CefPostDelayedTask(thread_id, CefCreateClosureTask(closure), delay_ms);
}

CefRefPtr<CefTaskRunner> CefTaskRunner::GetForCurrentThread() {
  // Checked in this order; the runner returned carries the first identifier found for the calling
  // thread.
  for (CefThreadId id : {TID_UI, TID_RENDERER, TID_FILE_BACKGROUND})
    if (CefCurrentlyOn(id)) return new TaskRunnerImpl(id);
  return nullptr;
}

CefRefPtr<CefTaskRunner> CefTaskRunner::GetForThread(CefThreadId thread_id) {
  // Returns null when no thread is registered for the identifier's slot.
  if (!cefstandin::FindEngineThread(thread_id)) return nullptr;
  return new TaskRunnerImpl(thread_id);
}
