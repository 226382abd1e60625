#ifndef BASE_MESSAGE_LOOP_MESSAGE_LOOP_H_
#define BASE_MESSAGE_LOOP_MESSAGE_LOOP_H_

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "base/message_loop/message_dispatcher.h"
#include "base/message_loop/message_pump.h"
#include "base/message_loop/observer_list.h"
#include "base/message_loop/thread_safe_ref_count.h"
#include "base/synchronization/lock.h"
#include "base/time/time_delta.h"

namespace velt {

class MessageLoopProxy;

// The kinds of loop a framework thread can run.
enum LoopType {
  kDefaultLoop = 0,
  kUILoop = 1,
  kIOLoop = 2,
  kCustomLoop = 3,
};

struct QueuedTask {
  int64_t due_time = 0;         // TickCount microseconds; 0 for an immediate task
  int64_t sequence_number = 0;  // order among equal due times, given on entering the heap
  bool nestable = true;
  std::function<void()> closure;
};

// A thread's task queue. Any thread may post (through the loop's proxy when it is not the loop's
// own thread); the loop's thread runs the tasks one at a time whenever its pump asks: immediate
// tasks in posting order, delayed tasks by due time and then by the order in which they reached
// the delayed heap. A task never runs inside another task: while one runs, the loop hands out no
// work, so a native modal loop entered by a task does not run the loop's other tasks.
class MessageLoop : public MessagePump::Delegate {
 public:
  struct RunState {
    int depth = 1;  // 1 for the outermost run
    bool quit_received = false;
    MessageDispatcher* dispatcher = nullptr;
  };

  class TaskObserver {
   public:
    virtual void WillProcessTask() = 0;
    virtual void DidProcessTask() = 0;

   protected:
    virtual ~TaskObserver() = default;
  };

  class DestructionObserver {
   public:
    virtual void WillDestroyCurrentMessageLoop() = 0;

   protected:
    virtual ~DestructionObserver() = default;
  };

  // Becomes the calling thread's current loop.
  MessageLoop();
  // On the loop's thread: disposes of every queued task unrun and cuts the proxy off.
  ~MessageLoop() override;

  MessageLoop(const MessageLoop&) = delete;
  MessageLoop& operator=(const MessageLoop&) = delete;

  // The calling thread's loop, or null.
  static MessageLoop* current();

  // Posting, from any thread that owns the loop or knows it alive; other threads use proxy().
  // An empty closure is refused: false and one error line in the log.
  bool PostTask(std::function<void()> task);
  bool PostDelayedTask(std::function<void()> task, TimeDelta delay);
  bool PostTaskNoNesting(std::function<void()> task);
  bool PostDelayedTaskNoNesting(std::function<void()> task, TimeDelta delay);

  // Runs the pump for the current run state.
  void Run();
  // Runs one more level: a fresh run state one deeper than the current one (or depth 1), kept
  // current while Run runs, the previous one restored afterwards.
  void RunNested(MessageDispatcher* dispatcher = nullptr);
  // Ends the current run once no immediate, due or deferred task is left.
  void QuitWhenIdle();

  RunState* run_state() const { return run_state_; }
  void set_run_state(RunState* state) { run_state_ = state; }
  LoopType loop_type() const { return loop_type_; }
  MessagePump* pump() const { return pump_.get(); }
  RefPtr<MessageLoopProxy> proxy() const { return proxy_; }
  bool nestable_tasks_allowed() const { return nestable_tasks_allowed_; }

  void AddTaskObserver(TaskObserver* observer) { task_observers_.AddObserver(observer); }
  void RemoveTaskObserver(TaskObserver* observer) { task_observers_.RemoveObserver(observer); }
  void AddDestructionObserver(DestructionObserver* observer) {
    destruction_observers_.AddObserver(observer);
  }
  void RemoveDestructionObserver(DestructionObserver* observer) {
    destruction_observers_.RemoveObserver(observer);
  }

  // MessagePump::Delegate, called by the pump on the loop's thread.
  bool RunImmediateTasks() override;
  bool RunDueDelayedTasks(int64_t* next_due_time) override;
  bool RunIdleTasks() override;

  // Appends to the incoming queue; only the first task into an empty queue wakes the pump.
  virtual void EnqueueIncoming(QueuedTask task);

  void SetNextSequenceNumberForTesting(int64_t number) { next_sequence_number_ = number; }

 protected:
  // Replaces the default pump; UI and I/O loops do it in their constructors.
  void InstallPump(RefPtr<MessagePump> pump, LoopType loop_type);

 private:
  // Whether a task waits for its delay, and whether it may run inside a nested loop.
  enum class TaskTiming { kImmediate, kDelayed };
  enum class Nesting { kNestable, kNotNestable };
  bool PostQueued(std::function<void()> task, TimeDelta delay, TaskTiming timing,
                  Nesting nesting);
  void ReloadWorkQueue();
  void AddToDelayedQueue(const QueuedTask& task);
  bool RunOrDefer(QueuedTask task);
  void RunTask(QueuedTask task);
  bool DeletePendingTasks();
  int CurrentDepth() const { return run_state_ ? run_state_->depth : 1; }

  LoopType loop_type_ = kDefaultLoop;
  RunState* run_state_ = nullptr;
  RefPtr<MessagePump> pump_;
  bool nestable_tasks_allowed_ = true;

  std::deque<QueuedTask> incoming_queue_;
  CriticalSectionLock incoming_lock_;
  std::deque<QueuedTask> work_queue_;
  std::deque<QueuedTask> deferred_queue_;
  std::vector<QueuedTask> delayed_heap_;  // std::push_heap order: earliest at the front
  // 64 bits: at one task a microsecond it would take ages to run out.
  int64_t next_sequence_number_ = 0;
  int64_t recent_time_ = 0;

  ObserverList<TaskObserver> task_observers_;
  ObserverList<DestructionObserver> destruction_observers_;
  RefPtr<MessageLoopProxy> proxy_;
};

// A loop driven by the Windows message queue (see WinUIMessagePump).
class UIMessageLoop : public MessageLoop {
 public:
  UIMessageLoop();
};

// A loop driven by an I/O completion port (see WinIOMessagePump).
class IOMessageLoop : public MessageLoop {
 public:
  IOMessageLoop();
};

}  // namespace velt

#endif  // BASE_MESSAGE_LOOP_MESSAGE_LOOP_H_
