/*
 * Hands out two lazily allocated TLS indexes, each kept in a heap holder behind its own singleton
 * guard. The first caller allocates it and, when an at-exit manager is active, registers
 * ReleaseSlot to free it.
 */
#include "base/thread/thread_local_slot.h"

#include "base/util/at_exit.h"
#include "base/util/singleton.h"

namespace velt {
namespace {

struct TlsHolder {
  DWORD index;
};

void ReleaseSlot(void* guard) {
  auto* holder = static_cast<TlsHolder*>(static_cast<SingletonPair*>(guard)->Reset());
  // Reset gave nothing back: no index was allocated for this guard.
  if (!holder)
    return;
  TlsFree(holder->index);
  delete holder;
}

DWORD AcquireSlot(SingletonPair& guard) {
  void* instance = guard.GetOrCreate([&guard]() -> void* {
    const DWORD index = TlsAlloc();
    if (index == TLS_OUT_OF_INDEXES)
      return nullptr;
    auto* holder = new TlsHolder{index};
    // Without an at-exit manager the index simply lives as long as the process.
    if (AtExitManager::IsActive())
      AtExitManager::RegisterCallback(&ReleaseSlot, &guard);
    return holder;
  });
  // A null from the factory becomes TLS_OUT_OF_INDEXES for the caller.
  return instance ? static_cast<TlsHolder*>(instance)->index : TLS_OUT_OF_INDEXES;
}

SingletonPair g_message_loop_slot;
SingletonPair g_framework_thread_slot;

}  // namespace

DWORD GetMessageLoopTlsSlot() { return AcquireSlot(g_message_loop_slot); }

DWORD GetFrameworkThreadTlsSlot() { return AcquireSlot(g_framework_thread_slot); }

}  // namespace velt
