/*
 * Keeps the process-wide map from id to FrameworkThread behind a lock. Threads enter and leave it
 * through their own TLS record, which counts nested registrations. The posting helpers fetch the
 * loop proxy under the lock and post after releasing it.
 */
#include "base/thread/thread_registry.h"

#include <utility>

#include "base/message_loop/message_loop.h"
#include "base/thread/framework_thread.h"
#include "base/util/at_exit.h"
#include "base/util/singleton.h"

namespace velt {
namespace {

SingletonWord g_registry_guard;

}  // namespace

ThreadRegistry* ThreadRegistry::GetInstance() {
  return static_cast<ThreadRegistry*>(g_registry_guard.GetOrCreate([]() -> void* {
    // Without a manager nothing could destroy the registry, so none is created and every caller
    // gets null.
    if (!AtExitManager::IsActive())
      return nullptr;
    auto* registry = new ThreadRegistry();
    // If the destroy callback cannot be registered, the registry is deleted and null returned.
    if (!AtExitManager::RegisterCallback(&ThreadRegistry::DestroyAtExit, &g_registry_guard)) {
      delete registry;
      return nullptr;
    }
    return registry;
  }));
}

void ThreadRegistry::DestroyAtExit(void* guard) {
  delete static_cast<ThreadRegistry*>(static_cast<SingletonWord*>(guard)->Reset());
}

bool ThreadRegistry::Register(int id) {
  if (id < 0)
    return false;
  FrameworkThreadTlsData* data = FrameworkThread::GetTlsData();
  if (data == nullptr)
    return false;
  ThreadRegistry* registry = GetInstance();
  if (registry == nullptr)
    return false;
  {
    ScopedLock guard(&registry->lock_);
    auto result = registry->threads_.emplace(id, data->self);
    // emplace keeps an existing entry: the same thread registering again succeeds and nests,
    // another thread's claim fails.
    if (!result.second && result.first->second != data->self)
      return false;
  }
  ++data->managed;
  data->managed_thread_id = id;
  return true;
}

bool ThreadRegistry::Unregister() {
  FrameworkThreadTlsData* data = FrameworkThread::GetTlsData();
  if (data == nullptr || data->managed <= 0)
    return false;
  // Only the last undo erases the entry; two Register(2) calls leave managed at 2, the first
  // Unregister keeps the id, the second removes it and resets the id to -1.
  if (--data->managed == 0) {
    if (ThreadRegistry* registry = GetInstance()) {
      ScopedLock guard(&registry->lock_);
      auto it = registry->threads_.find(data->managed_thread_id);
      // The owner check stops this thread from erasing an entry held by another thread.
      if (it != registry->threads_.end() && it->second == data->self)
        registry->threads_.erase(it);
    }
    data->managed_thread_id = -1;
  }
  return true;
}

FrameworkThread* ThreadRegistry::FindThread(int id) {
  ThreadRegistry* registry = GetInstance();
  if (registry == nullptr)
    return nullptr;
  ScopedLock guard(&registry->lock_);
  auto it = registry->threads_.find(id);
  return it == registry->threads_.end() ? nullptr : it->second;
}

RefPtr<MessageLoopProxy> ThreadRegistry::GetLoopProxy(int id) {
  ThreadRegistry* registry = GetInstance();
  if (registry == nullptr)
    return nullptr;
  ScopedLock guard(&registry->lock_);
  auto it = registry->threads_.find(id);
  // The proxy is read under the registry lock, so the thread cannot unregister between the lookup
  // and the read.
  return it == registry->threads_.end() ? nullptr : it->second->message_loop_proxy();
}

bool ThreadRegistry::PostTask(int id, std::function<void()> task) {
  // The registry lock is released before the post takes the proxy's and the loop's locks.
  RefPtr<MessageLoopProxy> proxy = GetLoopProxy(id);
  return proxy ? proxy->PostTask(std::move(task)) : false;
}

bool ThreadRegistry::PostDelayedTask(int id, std::function<void()> task, TimeDelta delay) {
  RefPtr<MessageLoopProxy> proxy = GetLoopProxy(id);
  return proxy ? proxy->PostDelayedTask(std::move(task), delay) : false;
}

bool ThreadRegistry::PostDelayedTask(int id, std::function<void()> task, int64_t delay_us) {
  // 1500 becomes a delay of 1.5 ms.
  return PostDelayedTask(id, std::move(task), TimeDelta::FromMicroseconds(delay_us));
}

bool ThreadRegistry::PostDelayedTaskOnCurrentThread(std::function<void()> task,
                                                    TimeDelta delay) {
  // Uses the calling thread's own loop, not the map, so it works where nothing is registered.
  MessageLoop* loop = MessageLoop::current();
  return loop ? loop->PostDelayedTask(std::move(task), delay) : false;
}

}  // namespace velt
