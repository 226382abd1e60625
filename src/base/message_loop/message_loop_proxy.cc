/*
 * Forwards posts from any thread to a loop pointer guarded by one lock, so the loop can cut itself
 * off through OnLoopDestroyed while posters still hold references; from then on every post returns
 * false. When the last reference drops, the traits route destruction through DeleteOnOwningThread.
 * That method deletes the proxy on the loop's thread by way of a posted task, or deletes it at
 * once when the loop is gone or is the current one.
 */
#include "base/message_loop/message_loop_proxy.h"

#include <memory>
#include <utility>

#include "base/message_loop/message_loop.h"

namespace velt {

void MessageLoopProxyTraits::Destruct(const MessageLoopProxy* proxy) {
  const_cast<MessageLoopProxy*>(proxy)->DeleteOnOwningThread();
}

MessageLoopProxy::MessageLoopProxy(MessageLoop* loop) : loop_(loop) {}

MessageLoopProxy::~MessageLoopProxy() = default;

bool MessageLoopProxy::PostTask(std::function<void()> task) {
  ScopedLock guard(&lock_);
  return loop_ ? loop_->PostTask(std::move(task)) : false;
}

bool MessageLoopProxy::PostDelayedTask(std::function<void()> task, TimeDelta delay) {
  // A zero delay is handed to PostTask, which takes the lock itself.
  if (delay == TimeDelta())
    return PostTask(std::move(task));
  ScopedLock guard(&lock_);
  return loop_ ? loop_->PostDelayedTask(std::move(task), delay) : false;
}

bool MessageLoopProxy::PostTaskNoNesting(std::function<void()> task) {
  ScopedLock guard(&lock_);
  return loop_ ? loop_->PostTaskNoNesting(std::move(task)) : false;
}

bool MessageLoopProxy::PostDelayedTaskNoNesting(std::function<void()> task, TimeDelta delay) {
  if (delay == TimeDelta())
    return PostTaskNoNesting(std::move(task));
  ScopedLock guard(&lock_);
  return loop_ ? loop_->PostDelayedTaskNoNesting(std::move(task), delay) : false;
}

bool MessageLoopProxy::IsCurrentThread() {
  ScopedLock guard(&lock_);
  return loop_ != nullptr && loop_ == MessageLoop::current();
}

void MessageLoopProxy::OnLoopDestroyed() {
  ScopedLock guard(&lock_);
  loop_ = nullptr;
}

void MessageLoopProxy::DeleteOnOwningThread() {
  lock_.Lock();
  if (loop_ != nullptr && loop_ != MessageLoop::current()) {
    // The deleter runs on the loop's thread when the task is done or disposed of. It takes the
    // lock first, so it cannot free the proxy before this thread has left it.
    std::shared_ptr<MessageLoopProxy> doomed(this, [](MessageLoopProxy* proxy) {
      proxy->lock_.Lock();
      proxy->lock_.Unlock();
      delete proxy;
    });
    // The task body is empty: the proxy is freed when the loop drops this closure and, with it,
    // the last shared_ptr.
    loop_->PostTaskNoNesting([doomed = std::move(doomed)]() {});
    lock_.Unlock();
    return;
  }
  lock_.Unlock();
  // With no loop, or when already on the loop's thread, there is no other thread to defer to, so
  // the proxy is deleted here.
  delete this;
}

}  // namespace velt
