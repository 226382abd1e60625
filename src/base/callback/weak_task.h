#ifndef BASE_CALLBACK_WEAK_TASK_H_
#define BASE_CALLBACK_WEAK_TASK_H_

#include <functional>

#include "base/callback/weak_callback.h"
#include "base/time/time_delta.h"

namespace velt {

// Tasks tied to their owner's weak flag, on top of the framework threads.

// Posts `task`, bound weakly to `owner`, to the thread registered as `thread_id`. The result says
// only whether such a thread exists; the task does nothing when the owner is gone by the time
// the target thread takes it.
bool PostTaskToThread(SupportWeakCallback& owner, int thread_id, std::function<void()> task);

// On a framework thread: runs `closure` on this thread's loop every `delay`, `count` times
// (-1: until `owner` is destroyed or its flag is reset). Each run is scheduled `delay` after the
// previous one was; a closure that destroys its owner or resets the flag ends the repetition.
// Returns false when the calling thread has no loop.
bool RepeatWeakly(SupportWeakCallback& owner, std::function<void()> closure, TimeDelta delay,
                  int count);

// One repetition: runs the closure and schedules the next while the owner's flag lives.
void RunRepeatStep(SupportWeakCallback& owner, std::function<void()> closure, TimeDelta delay,
                   int count);

}  // namespace velt

#endif  // BASE_CALLBACK_WEAK_TASK_H_
