// Helpers for the tests of threads and message loops.
#ifndef TESTS_BASE_THREAD_TEST_UTIL_H_
#define TESTS_BASE_THREAD_TEST_UTIL_H_

#include <windows.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>

#include "base/message_loop/message_loop_proxy.h"
#include "gtest/gtest.h"
#include "base/thread/framework_thread.h"

namespace velt_test {

// A manual-reset event.
class Event {
 public:
  Event() : handle_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Event() { CloseHandle(handle_); }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set() { SetEvent(handle_); }
  bool Wait(DWORD ms = 10000) { return WaitForSingleObject(handle_, ms) == WAIT_OBJECT_0; }
  bool IsSet() { return Wait(0); }

 private:
  HANDLE handle_;
};

// Runs `fn` as a task on the loop behind `proxy` and returns its result (a value-initialised one
// when the task could not be posted or did not finish within ten seconds).
template <class Fn>
auto RunOn(const velt::RefPtr<velt::MessageLoopProxy>& proxy, Fn fn) -> decltype(fn()) {
  using R = decltype(fn());
  auto promise = std::make_shared<std::promise<R>>();
  std::future<R> future = promise->get_future();
  const bool posted = proxy && proxy->PostTask([promise, fn]() mutable {
    if constexpr (std::is_void_v<R>) {
      fn();
      promise->set_value();
    } else {
      promise->set_value(fn());
    }
  });
  if (!posted || future.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "task did not run";
    return R();
  }
  return future.get();
}

template <class Fn>
auto RunOn(velt::FrameworkThread& thread, Fn fn) -> decltype(fn()) {
  return RunOn(thread.message_loop_proxy(), std::move(fn));
}

// Counts how often it was destroyed, to tell whether a closure that captured it was released.
struct Token {
  explicit Token(int* destroyed) : destroyed_(destroyed) {}
  ~Token() { ++*destroyed_; }
  int* destroyed_;
};

}  // namespace velt_test

#endif  // TESTS_BASE_THREAD_TEST_UTIL_H_
