/*
 * Posts work to framework threads through ThreadRegistry, with each task wrapped by the owner's
 * BindWeak. The SupportWeakCallback members only forward to the free functions of the same name.
 * Repetition is a chain: RepeatWeakly posts one delayed step, that step calls RunRepeatStep, and
 * RunRepeatStep runs the closure and then calls RepeatWeakly again, so only one step is ever
 * pending per chain.
 */
#include "base/callback/weak_task.h"

#include <memory>
#include <utility>

#include "base/thread/thread_registry.h"

namespace velt {

bool PostTaskToThread(SupportWeakCallback& owner, int thread_id, std::function<void()> task) {
  return ThreadRegistry::PostTask(thread_id, owner.BindWeak(std::move(task)));
}

bool RepeatWeakly(SupportWeakCallback& owner, std::function<void()> closure, TimeDelta delay,
                  int count) {
  SupportWeakCallback* self = &owner;
  auto step = [self, closure = std::move(closure), delay, count]() {
    RunRepeatStep(*self, closure, delay, count);
  };
  return ThreadRegistry::PostDelayedTaskOnCurrentThread(owner.BindWeak(std::move(step)), delay);
}

void RunRepeatStep(SupportWeakCallback& owner, std::function<void()> closure, TimeDelta delay,
                   int count) {
  // The flag is taken before the closure runs because the closure may destroy the owner;
  // afterwards only the weak_ptr is checked, never the owner itself.
  std::weak_ptr<WeakFlag> flag = owner.GetWeakFlag();
  closure();
  if (flag.expired())
    return;  // the closure destroyed the owner or reset its flag
  // Example: count 3 runs the closure with counts 3, 2 and 1; the next count reaches 0 and the
  // chain stops after three runs.
  const int next_count = (count == -1) ? -1 : count - 1;
  if (next_count != 0)
    RepeatWeakly(owner, std::move(closure), delay, next_count);
}

bool SupportWeakCallback::PostTaskToThread(int thread_id, std::function<void()> task) {
  return velt::PostTaskToThread(*this, thread_id, std::move(task));
}

bool SupportWeakCallback::RepeatWeakly(std::function<void()> closure, TimeDelta delay, int count) {
  return velt::RepeatWeakly(*this, std::move(closure), delay, count);
}

void SupportWeakCallback::RunRepeatStep(std::function<void()> closure, TimeDelta delay, int count) {
  velt::RunRepeatStep(*this, std::move(closure), delay, count);
}

}  // namespace velt
