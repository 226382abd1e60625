#ifndef BASE_THREAD_FRAMEWORK_THREAD_H_
#define BASE_THREAD_FRAMEWORK_THREAD_H_

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "base/message_loop/message_dispatcher.h"
#include "base/message_loop/message_loop.h"
#include "base/message_loop/message_loop_proxy.h"
#include "base/synchronization/lock.h"
#include "base/thread/thread.h"
#include "base/win/scoped_handle.h"

namespace velt {

class FrameworkThread;

// Per OS thread that runs a FrameworkThread, in a thread-local slot.
struct FrameworkThreadTlsData {
  FrameworkThread* self = nullptr;
  int managed = 0;              // registration count (registrations nest)
  int managed_thread_id = -1;   // the identifier registered, -1 when none
};

// Makes the loop of a thread started with kCustomLoop; called on that thread.
class CustomLoopFactory {
 public:
  virtual ~CustomLoopFactory() = default;
  virtual std::shared_ptr<MessageLoop> CreateLoop() = 0;
};

// A named thread that owns a message loop. Start runs it on a new OS thread and returns once the
// loop exists and Init has run there, so whatever Init registers is reachable at once;
// RunOnCurrentThread makes the calling thread (the program's main thread) a framework thread.
class FrameworkThread : public Thread {
 public:
  explicit FrameworkThread(const char* name);
  // Stops the thread (see Stop).
  ~FrameworkThread() override;

  // Starts the OS thread with a loop of `loop_type`. True when the thread runs (also when it
  // already had a loop); false, with one error line in the log, when it could not be started.
  bool Start(LoopType loop_type = kDefaultLoop);
  // As Start with kCustomLoop: the factory makes the loop on the new thread.
  bool StartWithCustomLoop(std::shared_ptr<CustomLoopFactory> factory);

  // Runs the loop on the calling thread until it quits, as the program's main thread does.
  void RunOnCurrentThread(LoopType loop_type);

  // Posts the quit task (once) and waits for the OS thread. Tasks already queued run first;
  // delayed tasks not yet due are dropped. Does nothing on a thread that is not running.
  // Call it from another thread.
  void Stop();

  // Runs the loop until it quits; the OS thread's entry.
  void Run() override;

  bool IsRunning() const { return running_.load(); }
  LoopType loop_type() const { return loop_type_; }
  const std::string& thread_name() const { return name_; }
  // The loop, for the thread itself; other threads use message_loop_proxy().
  MessageLoop* message_loop() const { return message_loop_; }
  // The loop's proxy while the loop exists, else empty.
  RefPtr<MessageLoopProxy> message_loop_proxy() const;
  void set_dispatcher(MessageDispatcher* dispatcher) { dispatcher_ = dispatcher; }

  // The quit task: ends the calling thread's current run once it is idle.
  static void QuitCurrentLoopTask();

  // The calling thread's record, or null when it runs no framework thread.
  static FrameworkThreadTlsData* GetTlsData();
  // The framework thread running on the calling thread, or null.
  static FrameworkThread* Current();

 protected:
  // Called on the thread itself: before the loop runs (Start waits for it) and after it ended.
  // Subclasses register their identifier in Init and unregister it in Cleanup.
  virtual void Init() {}
  virtual void Cleanup() {}

 private:
  std::atomic<bool> running_{false};
  bool quit_posted_ = false;
  LoopType loop_type_ = kDefaultLoop;
  MessageLoop* message_loop_ = nullptr;
  std::shared_ptr<CustomLoopFactory> custom_factory_;
  MessageDispatcher* dispatcher_ = nullptr;
  ScopedHandle started_event_;
  std::string name_;

  mutable CriticalSectionLock proxy_lock_;
  RefPtr<MessageLoopProxy> proxy_;  // set while the loop exists
};

}  // namespace velt

#endif  // BASE_THREAD_FRAMEWORK_THREAD_H_
