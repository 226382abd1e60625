/*
 * A copyable closure that keeps its callable in a shared std::function, so copies are cheap and
 * share one target; the Once and Repeating names are aliases of the same type.
 */
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace base {

template <typename Sig>
class Callback;

// A copyable closure of the engine. Made by base::Bind or from any callable;
// an empty (null) callback must not be run.
template <typename R, typename... Args>
class Callback<R(Args...)> {
 public:
  typedef R RunType(Args...);

  Callback() = default;
  Callback(std::nullptr_t) {}
  // The enable_if leaves copies of a Callback to the copy constructor.
  template <typename F,
            typename = std::enable_if_t<
                !std::is_same<std::decay_t<F>, Callback>::value &&
                std::is_invocable_r<R, F&, Args...>::value>>
  Callback(F f) : fn_(std::make_shared<std::function<R(Args...)>>(std::move(f))) {}

  // Null for a default or nullptr callback and for one built from an empty std::function.
  bool is_null() const { return !fn_ || !*fn_; }
  explicit operator bool() const { return !is_null(); }
  void Reset() { fn_.reset(); }
  // Equal only when both share one target.
  bool Equals(const Callback& other) const { return fn_ == other.fn_; }

  R Run(Args... args) const { return (*fn_)(std::forward<Args>(args)...); }
  R operator()(Args... args) const { return (*fn_)(std::forward<Args>(args)...); }

 private:
  std::shared_ptr<std::function<R(Args...)>> fn_;
};

typedef Callback<void()> Closure;

template <typename Sig>
using OnceCallback = Callback<Sig>;
template <typename Sig>
using RepeatingCallback = Callback<Sig>;
typedef Closure OnceClosure;
typedef Closure RepeatingClosure;

}  // namespace base
