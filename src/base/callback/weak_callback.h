// Closures tied to their owner's lifetime. The owner derives from
// SupportWeakCallback, which holds a shared flag; a WeakCallback holds only a
// weak reference to that flag and runs its callable only while the flag is
// alive. Destroying the owner (or invalidating a WeakCallbackFlag) turns
// every closure made from it into a no-op that yields a value-initialised
// result (false, an empty pointer, nothing for void).
//
// The check happens on the calling thread and does not hold the flag during
// the call: run closures on the thread that owns the object.
#ifndef BASE_CALLBACK_WEAK_CALLBACK_H_
#define BASE_CALLBACK_WEAK_CALLBACK_H_

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "base/time/time_delta.h"

namespace velt {

// Only its shared ownership matters.
class WeakFlag {};

template <typename Callable>
class WeakCallback {
 public:
  WeakCallback(std::weak_ptr<WeakFlag> flag, Callable callable)
      : flag_(std::move(flag)), callable_(std::move(callable)) {}

  template <typename... Args>
  auto operator()(Args&&... args) const
      -> decltype(std::declval<Callable&>()(std::forward<Args>(args)...)) {
    using Result = decltype(std::declval<Callable&>()(std::forward<Args>(args)...));
    if (flag_.expired()) return Result();
    return callable_(std::forward<Args>(args)...);
  }

  // True once the owner is gone (or the flag was invalidated).
  bool Expired() const { return flag_.expired(); }
  const std::weak_ptr<WeakFlag>& GetWeakFlag() const { return flag_; }

 private:
  std::weak_ptr<WeakFlag> flag_;
  mutable Callable callable_;
};

class SupportWeakCallback {
 public:
  SupportWeakCallback() = default;
  // A copy is a new owner: it never shares the original's flag.
  SupportWeakCallback(const SupportWeakCallback&) {}
  SupportWeakCallback& operator=(const SupportWeakCallback&) { return *this; }
  // Releases the flag: every closure made from this object stops running.
  virtual ~SupportWeakCallback() = default;

  // A weak reference to this object's flag, made first when there is none or
  // the previous one was released.
  std::weak_ptr<WeakFlag> GetWeakFlag() {
    if (!weak_flag_) weak_flag_ = std::make_shared<WeakFlag>();
    return weak_flag_;
  }

  // Posts `task`, bound weakly to this object, to the thread registered as `thread_id`; true
  // when such a thread exists (the task does nothing if this object is gone by then).
  bool PostTaskToThread(int thread_id, std::function<void()> task);
  // On a framework thread: runs `closure` every `delay`, `count` times (-1: while this object
  // lives and its flag is not reset). Defined with the weak tasks (base/callback/weak_task.cc).
  bool RepeatWeakly(std::function<void()> closure, TimeDelta delay, int count);
  // One repetition: runs the closure and schedules the next while this object's flag lives.
  void RunRepeatStep(std::function<void()> closure, TimeDelta delay, int count);

  // Wraps any callable (lambda, std::function, std::bind result).
  template <typename Callable>
  WeakCallback<std::decay_t<Callable>> BindWeak(Callable&& callable) {
    return WeakCallback<std::decay_t<Callable>>(GetWeakFlag(), std::forward<Callable>(callable));
  }

  // Binds a member function to `object`; the result takes the member
  // function's parameters: BindWeak(&Window::OnClick, this).
  template <typename R, typename C, typename... Params, typename Object>
  auto BindWeak(R (C::*method)(Params...), Object* object) {
    return BindWeak([object, method](Params... params) -> R {
      return (object->*method)(std::forward<Params>(params)...);
    });
  }
  template <typename R, typename C, typename... Params, typename Object>
  auto BindWeak(R (C::*method)(Params...) const, Object* object) {
    return BindWeak([object, method](Params... params) -> R {
      return (object->*method)(std::forward<Params>(params)...);
    });
  }
  // With bound arguments and placeholders, as std::bind:
  // BindWeak(&Control::OnTimer, this, id, std::placeholders::_1).
  template <typename R, typename C, typename... Params, typename Object, typename First,
            typename... Rest>
  auto BindWeak(R (C::*method)(Params...), Object* object, First&& first, Rest&&... rest) {
    return BindWeak(std::bind(method, object, std::forward<First>(first),
                              std::forward<Rest>(rest)...));
  }
  template <typename R, typename C, typename... Params, typename Object, typename First,
            typename... Rest>
  auto BindWeak(R (C::*method)(Params...) const, Object* object, First&& first,
                Rest&&... rest) {
    return BindWeak(std::bind(method, object, std::forward<First>(first),
                              std::forward<Rest>(rest)...));
  }

  // True while closures made from this object can still run.
  bool HasWeakFlag() const { return static_cast<bool>(weak_flag_); }

 protected:
  std::shared_ptr<WeakFlag> weak_flag_;
};

// A flag used as a member on its own, so that one group of closures (the
// ticks of a repeating timer, say) can be cancelled while its holder lives on.
class WeakCallbackFlag : public SupportWeakCallback {
 public:
  // Every closure made so far becomes a no-op; later ones get a new flag.
  void Invalidate() { weak_flag_.reset(); }
};

}  // namespace velt

#endif  // BASE_CALLBACK_WEAK_CALLBACK_H_
