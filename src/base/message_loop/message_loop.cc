/*
 * Runs a thread's tasks: posters append to a locked incoming queue, which the loop's thread swaps
 * wholesale into its work queue. Immediate tasks run from there, or wait in the deferred queue
 * when they are non-nestable inside a nested run. Delayed tasks move into a heap ordered by due
 * time, then by sequence number. The pump drives the three Run*Tasks methods, each running at most
 * one task per call. Nested runs chain stack-held RunState records through run_state_.
 */
#include "base/message_loop/message_loop.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "base/log/log.h"
#include "base/message_loop/default_message_pump.h"
#include "base/message_loop/message_loop_proxy.h"
#include "base/message_loop/win_io_message_pump.h"
#include "base/message_loop/win_ui_message_pump.h"
#include "base/thread/thread_local_slot.h"
#include "base/time/tick_count.h"

namespace velt {
namespace {

// Heap order for std::push_heap/pop_heap: the "largest" element is the one that runs first, so
// a task is "less" when it falls due later, or at the same time but entered the heap later.
bool RunsAfter(const QueuedTask& a, const QueuedTask& b) {
  if (a.due_time != b.due_time)
    return a.due_time > b.due_time;
  return a.sequence_number > b.sequence_number;
}

// Bounds the disposal rounds of a dying loop whose tasks post new tasks as they are destroyed.
constexpr int kMaxDisposalRounds = 100;

}  // namespace

MessageLoop::MessageLoop() : pump_(new DefaultMessagePump()) {
  const DWORD slot = GetMessageLoopTlsSlot();
  if (slot != TLS_OUT_OF_INDEXES)
    TlsSetValue(slot, this);
  proxy_ = RefPtr<MessageLoopProxy>(new MessageLoopProxy(this));
}

MessageLoop::~MessageLoop() {
  // Destroying a closure may post again, so each round destroys the queues, reloads what arrived
  // and destroys once more. Rounds repeat while that second pass still found delayed tasks, up to
  // kMaxDisposalRounds.
  for (int round = 0; round < kMaxDisposalRounds; ++round) {
    DeletePendingTasks();
    ReloadWorkQueue();
    if (!DeletePendingTasks())
      break;
  }
  destruction_observers_.Notify(
      [](DestructionObserver* observer) { observer->WillDestroyCurrentMessageLoop(); });
  proxy_->OnLoopDestroyed();
  proxy_.reset();
  const DWORD slot = GetMessageLoopTlsSlot();
  if (slot != TLS_OUT_OF_INDEXES && TlsGetValue(slot) == this)
    TlsSetValue(slot, nullptr);
}

MessageLoop* MessageLoop::current() {
  const DWORD slot = GetMessageLoopTlsSlot();
  return slot == TLS_OUT_OF_INDEXES ? nullptr : static_cast<MessageLoop*>(TlsGetValue(slot));
}

void MessageLoop::InstallPump(RefPtr<MessagePump> pump, LoopType loop_type) {
  ScopedLock guard(&incoming_lock_);
  pump_ = std::move(pump);
  loop_type_ = loop_type;
}

bool MessageLoop::PostTask(std::function<void()> task) {
  return PostQueued(std::move(task), TimeDelta(), TaskTiming::kImmediate, Nesting::kNestable);
}

bool MessageLoop::PostDelayedTask(std::function<void()> task, TimeDelta delay) {
  return PostQueued(std::move(task), delay, TaskTiming::kDelayed, Nesting::kNestable);
}

bool MessageLoop::PostTaskNoNesting(std::function<void()> task) {
  return PostQueued(std::move(task), TimeDelta(), TaskTiming::kImmediate,
                    Nesting::kNotNestable);
}

bool MessageLoop::PostDelayedTaskNoNesting(std::function<void()> task, TimeDelta delay) {
  return PostQueued(std::move(task), delay, TaskTiming::kDelayed, Nesting::kNotNestable);
}

bool MessageLoop::PostQueued(std::function<void()> task, TimeDelta delay, TaskTiming timing,
                             Nesting nesting) {
  if (!task) {
    // Running it would throw std::bad_function_call on the loop's thread and end the process.
    VLOG(LV_ERR, "message loop: refused to post an empty task");
    return false;
  }
  QueuedTask queued;
  // Due times are absolute TickCount microseconds: now at 2 000 000 plus a 50 ms delay gives 2 050
  // 000, while immediate tasks keep 0.
  if (timing == TaskTiming::kDelayed) {
    queued.due_time = (TickCount::Now() + delay).ToMicroseconds();
    if (queued.due_time == 0)
      queued.due_time = 1;  // 0 would mark it immediate
  }
  queued.nestable = nesting == Nesting::kNestable;
  queued.closure = std::move(task);
  EnqueueIncoming(std::move(queued));
  return true;
}

// Only a post into an empty queue wakes the pump, since the loop swaps out the whole queue at
// once. WakeUp runs after the lock is released, on a held reference to the pump.
void MessageLoop::EnqueueIncoming(QueuedTask task) {
  RefPtr<MessagePump> pump;
  {
    ScopedLock guard(&incoming_lock_);
    const bool was_empty = incoming_queue_.empty();
    incoming_queue_.push_back(std::move(task));
    if (!was_empty)
      return;  // a wake-up is already under way
    pump = pump_;
  }
  pump->WakeUp();
}

// Swapping keeps the lock held only briefly, and refilling only an empty work queue keeps posting
// order.
void MessageLoop::ReloadWorkQueue() {
  if (!work_queue_.empty())
    return;
  ScopedLock guard(&incoming_lock_);
  incoming_queue_.swap(work_queue_);
}

void MessageLoop::AddToDelayedQueue(const QueuedTask& task) {
  QueuedTask copy = task;
  copy.sequence_number = next_sequence_number_++;
  delayed_heap_.push_back(std::move(copy));
  std::push_heap(delayed_heap_.begin(), delayed_heap_.end(), &RunsAfter);
}

bool MessageLoop::RunOrDefer(QueuedTask task) {
  // Non-nestable tasks run only at depth 1; otherwise they wait for RunIdleTasks in the outer run.
  // Returns whether the task ran.
  if (task.nestable || CurrentDepth() == 1) {
    RunTask(std::move(task));
    return true;
  }
  deferred_queue_.push_back(std::move(task));
  return false;
}

void MessageLoop::RunTask(QueuedTask task) {
  // While this is false, the immediate and delayed steps hand out nothing, so a loop that a task
  // enters runs none of these tasks.
  nestable_tasks_allowed_ = false;
  task_observers_.Notify([](TaskObserver* observer) { observer->WillProcessTask(); });
  task.closure();
  task_observers_.Notify([](TaskObserver* observer) { observer->DidProcessTask(); });
  nestable_tasks_allowed_ = true;
}

bool MessageLoop::RunImmediateTasks() {
  if (!nestable_tasks_allowed_)
    return false;
  ReloadWorkQueue();
  while (!work_queue_.empty()) {
    QueuedTask task = std::move(work_queue_.front());
    work_queue_.pop_front();
    // A delayed task moves to the heap. If its fresh sequence number is at the front, it is the
    // new earliest task and the pump learns its due time.
    if (task.due_time != 0) {
      AddToDelayedQueue(task);
      const QueuedTask& top = delayed_heap_.front();
      if (top.sequence_number == next_sequence_number_ - 1)
        pump_->WakeUpAt(top.due_time);
    } else if (RunOrDefer(std::move(task))) {
      return true;  // one task per call
    }
    if (work_queue_.empty())
      ReloadWorkQueue();
  }
  return false;
}

bool MessageLoop::RunDueDelayedTasks(int64_t* next_due_time) {
  if (!nestable_tasks_allowed_ || delayed_heap_.empty()) {
    recent_time_ = 0;
    *next_due_time = 0;
    return false;
  }
  // recent_time_ caches the last clock reading, and the clock is read anew only when the front is
  // not due by it: with recent 1000 and the front due at 900, the task runs without a read.
  if (delayed_heap_.front().due_time > recent_time_) {
    recent_time_ = TickCount::Now().ToMicroseconds();
    if (delayed_heap_.front().due_time > recent_time_) {
      *next_due_time = delayed_heap_.front().due_time;
      return false;
    }
  }
  std::pop_heap(delayed_heap_.begin(), delayed_heap_.end(), &RunsAfter);
  QueuedTask task = std::move(delayed_heap_.back());
  delayed_heap_.pop_back();
  if (!delayed_heap_.empty())
    *next_due_time = delayed_heap_.front().due_time;
  return RunOrDefer(std::move(task));
}

bool MessageLoop::RunIdleTasks() {
  // When no deferred task can run, a pending QuitWhenIdle becomes the pump's Quit.
  if (CurrentDepth() != 1 || deferred_queue_.empty()) {
    if (run_state_ && run_state_->quit_received)
      pump_->Quit();
    return false;
  }
  QueuedTask task = std::move(deferred_queue_.front());
  deferred_queue_.pop_front();
  RunTask(std::move(task));
  return true;
}

void MessageLoop::Run() {
  MessageDispatcher* dispatcher = run_state_ ? run_state_->dispatcher : nullptr;
  // The cast relies on kUILoop coming with a WinUIMessagePump, as UIMessageLoop installs them
  // together.
  if (dispatcher == nullptr || loop_type_ != kUILoop) {
    pump_->Run(this);
    return;
  }
  static_cast<WinUIMessagePump*>(pump_.get())->RunWithDispatcher(this, dispatcher);
}

void MessageLoop::RunNested(MessageDispatcher* dispatcher) {
  // The state lives in this frame and is current only while Run runs; a call from depth 1 gets
  // depth 2.
  RunState state;
  state.depth = run_state_ ? run_state_->depth + 1 : 1;
  state.dispatcher = dispatcher;
  RunState* previous = run_state_;
  run_state_ = &state;
  Run();
  run_state_ = previous;
}

void MessageLoop::QuitWhenIdle() {
  if (run_state_)
    run_state_->quit_received = true;
}

// Destroys immediate and deferred tasks unrun and moves delayed ones into the heap before
// destroying it. Returns whether the heap held any.
bool MessageLoop::DeletePendingTasks() {
  while (!work_queue_.empty()) {
    QueuedTask task = std::move(work_queue_.front());
    work_queue_.pop_front();
    if (task.due_time != 0)
      AddToDelayedQueue(task);
    // an immediate task is destroyed here, unrun
  }
  deferred_queue_.clear();
  const bool had_delayed = !delayed_heap_.empty();
  // Destroying a closure may post; take the tasks out before they are destroyed.
  std::vector<QueuedTask> doomed;
  doomed.swap(delayed_heap_);
  doomed.clear();
  return had_delayed;
}

// Swaps the DefaultMessagePump made by the base constructor for a Windows message pump.
UIMessageLoop::UIMessageLoop() {
  InstallPump(RefPtr<MessagePump>(new WinUIMessagePump()), kUILoop);
}

IOMessageLoop::IOMessageLoop() {
  InstallPump(RefPtr<MessagePump>(new WinIOMessagePump()), kIOLoop);
}

}  // namespace velt
