#ifndef BASE_MESSAGE_LOOP_MESSAGE_LOOP_PROXY_H_
#define BASE_MESSAGE_LOOP_MESSAGE_LOOP_PROXY_H_

#include <functional>

#include "base/message_loop/thread_safe_ref_count.h"
#include "base/synchronization/lock.h"
#include "base/time/time_delta.h"

namespace velt {

class MessageLoop;
class MessageLoopProxy;

// The last reference to a proxy is dropped through DeleteOnOwningThread.
struct MessageLoopProxyTraits {
  static void Destruct(const MessageLoopProxy* proxy);
};

// The thread-safe handle to a loop: posts from any thread, refused (false, closure destroyed
// unrun) once the loop is gone.
class MessageLoopProxy : public ThreadSafeRefCountT<MessageLoopProxy, MessageLoopProxyTraits> {
 public:
  virtual bool PostTask(std::function<void()> task);
  // A zero delay posts an immediate task.
  virtual bool PostDelayedTask(std::function<void()> task, TimeDelta delay);
  virtual bool PostTaskNoNesting(std::function<void()> task);
  virtual bool PostDelayedTaskNoNesting(std::function<void()> task, TimeDelta delay);
  // True when the loop lives and is the calling thread's current loop.
  virtual bool IsCurrentThread();

 protected:
  ~MessageLoopProxy() override;

 private:
  friend class MessageLoop;
  friend struct MessageLoopProxyTraits;

  explicit MessageLoopProxy(MessageLoop* loop);

  // Called by the loop's destructor: every later post fails.
  virtual void OnLoopDestroyed();
  // Deletes the proxy on the loop's thread while the loop lives, else at once.
  virtual void DeleteOnOwningThread();

  CriticalSectionLock lock_;
  MessageLoop* loop_;
};

}  // namespace velt

#endif  // BASE_MESSAGE_LOOP_MESSAGE_LOOP_PROXY_H_
