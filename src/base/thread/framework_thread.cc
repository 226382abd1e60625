/*
 * Runs a message loop of a chosen type, either on a new thread started by Start or on the caller's
 * own thread through RunOnCurrentThread. Run records the thread in a TLS slot, builds the loop and
 * publishes its proxy under proxy_lock_. It then signals started_event_, runs until quit, and
 * tears everything down in reverse order. Stop posts a quit task through the proxy and joins the
 * thread unless it is called from that thread.
 */
#include "base/thread/framework_thread.h"

#include <utility>

#include "base/log/log.h"
#include "base/thread/thread_local_slot.h"

namespace velt {

FrameworkThread::FrameworkThread(const char* name)
    : started_event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)), name_(name ? name : "") {}

FrameworkThread::~FrameworkThread() {
  Stop();
  custom_factory_.reset();
}

FrameworkThreadTlsData* FrameworkThread::GetTlsData() {
  const DWORD slot = GetFrameworkThreadTlsSlot();
  if (slot == TLS_OUT_OF_INDEXES)
    return nullptr;
  return static_cast<FrameworkThreadTlsData*>(TlsGetValue(slot));
}

FrameworkThread* FrameworkThread::Current() {
  FrameworkThreadTlsData* data = GetTlsData();
  return data ? data->self : nullptr;
}

RefPtr<MessageLoopProxy> FrameworkThread::message_loop_proxy() const {
  ScopedLock guard(&proxy_lock_);
  return proxy_;
}

bool FrameworkThread::Start(LoopType loop_type) {
  if (message_loop_ != nullptr)
    return true;
  loop_type_ = loop_type;
  dispatcher_ = nullptr;
  quit_posted_ = false;
  if (!Create()) {
    VLOG(LV_ERR, "framework thread %s: cannot start its thread, error %lu", name_.c_str(),
         GetLastError());
    return false;
  }
  // Blocks until Run has built the loop and called Init, so message_loop_ and the proxy are set by
  // the time Start returns.
  WaitForSingleObject(started_event_.Get(), INFINITE);
  running_.store(true);
  return true;
}

bool FrameworkThread::StartWithCustomLoop(std::shared_ptr<CustomLoopFactory> factory) {
  if (message_loop_ != nullptr)
    return true;
  custom_factory_ = std::move(factory);
  return Start(kCustomLoop);
}

void FrameworkThread::RunOnCurrentThread(LoopType loop_type) {
  loop_type_ = loop_type;
  running_.store(true);
  dispatcher_ = nullptr;
  quit_posted_ = false;
  Run();
}

void FrameworkThread::Run() {
  const DWORD slot = GetFrameworkThreadTlsSlot();
  FrameworkThreadTlsData* own_data = nullptr;
  // An existing TLS value is left in place; only data created here is freed at the end of Run.
  if (slot != TLS_OUT_OF_INDEXES && TlsGetValue(slot) == nullptr) {
    own_data = new FrameworkThreadTlsData();
    own_data->self = this;
    TlsSetValue(slot, own_data);
  }
  set_thread_id(GetCurrentThreadId());

  std::unique_ptr<MessageLoop> owned_loop;
  std::shared_ptr<MessageLoop> custom_loop;
  switch (loop_type_) {
    case kUILoop:
      owned_loop.reset(new UIMessageLoop());
      break;
    case kIOLoop:
      owned_loop.reset(new IOMessageLoop());
      break;
    case kCustomLoop:
      if (custom_factory_)
        custom_loop = custom_factory_->CreateLoop();
      // A missing factory and a null loop from the factory both fall back to a plain MessageLoop.
      if (!custom_loop) {
        VLOG(LV_ERR, "framework thread %s: no custom loop, running a default one", name_.c_str());
        owned_loop.reset(new MessageLoop());
      }
      break;
    default:
      owned_loop.reset(new MessageLoop());
      break;
  }
  message_loop_ = owned_loop ? owned_loop.get() : custom_loop.get();
  {
    ScopedLock guard(&proxy_lock_);
    proxy_ = message_loop_->proxy();
  }

  Init();
  SetEvent(started_event_.Get());

  message_loop_->RunNested(dispatcher_);

  Cleanup();

  {
    ScopedLock guard(&proxy_lock_);
    // Cleared under the lock before the loop goes, so message_loop_proxy() returns null from here
    // on.
    proxy_.reset();
  }
  if (loop_type_ == kCustomLoop) {
    custom_loop.reset();
    custom_factory_.reset();
  }
  owned_loop.reset();  // disposes of the tasks still queued
  message_loop_ = nullptr;
  set_thread_id(0);
  if (own_data) {
    delete own_data;
    TlsSetValue(slot, nullptr);
  }
}

void FrameworkThread::Stop() {
  if (!running_.load())
    return;
  if (!quit_posted_) {
    // Through the proxy: should the loop already have ended on its own, the post simply fails.
    if (RefPtr<MessageLoopProxy> proxy = message_loop_proxy()) {
      quit_posted_ = true;
      proxy->PostTaskNoNesting(&FrameworkThread::QuitCurrentLoopTask);
    }
  }
  if (thread_handle() != nullptr) {
    // Joining from the thread itself would wait forever for its own end.
    if (GetCurrentThreadId() == thread_id())
      VLOG(LV_ERR, "framework thread %s: Stop called on the thread itself, not waiting",
           name_.c_str());
    else
      Join();
  }
  running_.store(false);
}

void FrameworkThread::QuitCurrentLoopTask() {
  // The task was posted through this thread's proxy, so the current loop is this thread's loop.
  if (MessageLoop* loop = MessageLoop::current())
    loop->QuitWhenIdle();
}

}  // namespace velt
