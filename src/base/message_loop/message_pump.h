#ifndef BASE_MESSAGE_LOOP_MESSAGE_PUMP_H_
#define BASE_MESSAGE_LOOP_MESSAGE_PUMP_H_

#include <cstdint>

#include "base/message_loop/thread_safe_ref_count.h"

namespace velt {

// The waiting part of a message loop: it asks its delegate for work and sleeps while there is
// none. Due times are TickCount microseconds; a due time of 0 means "no delayed work".
class MessagePump : public ThreadSafeRefCount {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    // Each returns whether it did work.
    virtual bool RunImmediateTasks() = 0;
    virtual bool RunDueDelayedTasks(int64_t* next_due_time) = 0;
    virtual bool RunIdleTasks() = 0;
  };

  // Runs until Quit is called from within; the loop's own thread only.
  virtual void Run(Delegate* delegate) = 0;
  virtual void Quit() = 0;
  // Safe from any thread: new immediate work has arrived.
  virtual void WakeUp() = 0;
  // The loop's thread: the earliest delayed work falls due at `due_time`.
  virtual void WakeUpAt(int64_t due_time) = 0;

 protected:
  ~MessagePump() override = default;
};

}  // namespace velt

#endif  // BASE_MESSAGE_LOOP_MESSAGE_PUMP_H_
