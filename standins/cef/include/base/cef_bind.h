#pragma once

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "include/base/cef_callback.h"
#include "include/cef_base.h"

namespace cefstandin {
// Ends the process with a "Check failed: ..." line in the engine log.
[[noreturn]] void FatalCheck(const char* file, int line, const char* text);
}  // namespace cefstandin

namespace base {

template <typename T>
struct UnretainedWrapper {
  T* ptr;
};

// Binds an object pointer without taking a reference.
template <typename T>
UnretainedWrapper<T> Unretained(T* p) {
  return UnretainedWrapper<T>{p};
}

namespace internal {

// How a bound argument is stored: reference-counted objects given by raw
// pointer are kept alive by a reference for as long as the callback lives.
template <typename T, typename Enable = void>
struct BoundStorage {
  typedef std::decay_t<T> type;
  static const type& Get(const type& v) { return v; }
};

template <typename T>
struct BoundStorage<T*, std::enable_if_t<std::is_base_of<CefBaseRefCounted, T>::value>> {
  typedef CefRefPtr<T> type;
  static T* Get(const type& v) { return v.get(); }
};

template <typename T>
struct BoundStorage<UnretainedWrapper<T>> {
  typedef UnretainedWrapper<T> type;
  static T* Get(const type& v) { return v.ptr; }
};

template <typename Sig>
struct IsCallback : std::false_type {};
template <typename Sig>
struct IsCallback<Callback<Sig>> : std::true_type {};

template <typename F>
void CheckNotNull(const F&) {}
template <typename Sig>
void CheckNotNull(const Callback<Sig>& cb) {
  if (cb.is_null()) cefstandin::FatalCheck(__FILE__, __LINE__, "!t.is_null()");
}

// Result of base::Bind: the callable with its leading arguments bound. It
// converts to any Callback whose remaining arguments it accepts.
template <typename F, typename... Bound>
class BindState {
 public:
  BindState(F f, Bound... bound)
      : f_(std::move(f)), bound_(typename BoundStorage<Bound>::type(bound)...) {}

  template <typename... Rest>
  decltype(auto) operator()(Rest&&... rest) const {
    return Call(std::index_sequence_for<Bound...>{}, std::forward<Rest>(rest)...);
  }

 private:
  template <size_t... I, typename... Rest>
  decltype(auto) Call(std::index_sequence<I...>, Rest&&... rest) const {
    return std::invoke(f_, BoundStorage<Bound>::Get(std::get<I>(bound_))...,
                       std::forward<Rest>(rest)...);
  }

  F f_;
  std::tuple<typename BoundStorage<Bound>::type...> bound_;
};

}  // namespace internal

template <typename F, typename... Bound>
internal::BindState<std::decay_t<F>, std::decay_t<Bound>...> Bind(F&& f, Bound&&... bound) {
  internal::CheckNotNull(f);
  return internal::BindState<std::decay_t<F>, std::decay_t<Bound>...>(
      std::forward<F>(f), std::forward<Bound>(bound)...);
}

template <typename F, typename... Bound>
auto BindOnce(F&& f, Bound&&... bound) {
  return Bind(std::forward<F>(f), std::forward<Bound>(bound)...);
}
template <typename F, typename... Bound>
auto BindRepeating(F&& f, Bound&&... bound) {
  return Bind(std::forward<F>(f), std::forward<Bound>(bound)...);
}

}  // namespace base
