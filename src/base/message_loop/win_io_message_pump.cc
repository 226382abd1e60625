/*
 * Drives a loop from one I/O completion port. Wake-ups are packets whose key and overlapped
 * pointer are both the pump itself; every other packet is an IOContext handed to its handler
 * between observer notifications. PumpLoop interleaves immediate tasks, a non-blocking poll of the
 * port, due delayed tasks and idle tasks, and blocks on the port only when none of them did work.
 */
#include "base/message_loop/win_io_message_pump.h"

#include "base/log/log.h"

namespace velt {

WinIOMessagePump::WinIOMessagePump() {
  // A concurrency value of 1 lets the port release at most one waiting thread at a time.
  port_.Reset(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1));
  if (!port_.IsValid()) {
    VLOG(LV_ERR, "message pump: cannot create its completion port, error %lu", GetLastError());
  }
}

WinIOMessagePump::~WinIOMessagePump() = default;

void WinIOMessagePump::WakeUp() {
  // Only the caller that flips the flag from 0 to 1 posts, so at most one wake-up packet is queued
  // at once.
  if (have_work_.exchange(1) != 0)
    return;
  if (!PostQueuedCompletionStatus(port_.Get(), 0, reinterpret_cast<ULONG_PTR>(this),
                                  reinterpret_cast<OVERLAPPED*>(this))) {
    have_work_.store(0);  // nothing will consume the flag
    VLOG(LV_ERR, "message pump: wake-up packet failed, error %lu", GetLastError());
  }
}

void WinIOMessagePump::WakeUpAt(int64_t due_time) { next_due_time_ = due_time; }

bool WinIOMessagePump::RegisterIOHandler(HANDLE file, IOHandler* handler) {
  return CreateIoCompletionPort(file, port_.Get(), reinterpret_cast<ULONG_PTR>(handler), 1) ==
         port_.Get();
}

bool WinIOMessagePump::WaitForIOCompletion(DWORD timeout) {
  DWORD bytes = 0;
  ULONG_PTR key = 0;
  OVERLAPPED* overlapped = nullptr;
  const BOOL ok = GetQueuedCompletionStatus(port_.Get(), &bytes, &key, &overlapped, timeout);
  // A null overlapped means the wait timed out or failed without dequeuing; a failed I/O still
  // returns its overlapped, with ok false.
  if (overlapped == nullptr)
    return false;  // nothing dequeued
  DWORD error = 0;
  if (!ok) {
    error = GetLastError();
    bytes = 0;
  }
  if (key == reinterpret_cast<ULONG_PTR>(this) &&
      overlapped == reinterpret_cast<OVERLAPPED*>(this)) {
    have_work_.store(0);
    return true;
  }
  auto* context = reinterpret_cast<IOContext*>(overlapped);
  if (context->handler == nullptr) {
    delete context;
    return true;
  }
  // The key given at registration takes precedence; a zero key falls back to the handler stored in
  // the context.
  IOHandler* handler = key ? reinterpret_cast<IOHandler*>(key) : context->handler;
  observers_.Notify([](IOObserver* observer) { observer->WillProcessIOEvent(); });
  handler->OnIOCompleted(context, bytes, error);
  observers_.Notify([](IOObserver* observer) { observer->DidProcessIOEvent(); });
  return true;
}

void WinIOMessagePump::PumpLoop() {
  RunRecord* record = run_record_;
  bool more_work = record->delegate->RunImmediateTasks();
  for (;;) {
    if (record->should_quit)
      break;
    more_work |= WaitForIOCompletion(0);
    if (record->should_quit)
      break;
    more_work |= record->delegate->RunDueDelayedTasks(&next_due_time_);
    if (record->should_quit)
      break;
    if (!more_work) {
      const bool idle_work = record->delegate->RunIdleTasks();
      if (record->should_quit)
        break;
      if (!idle_work) {
        WaitForIOCompletion(ToWaitTimeout(GetCurrentDelay()));
        if (record->should_quit)
          break;
      }
    }
    more_work = record->delegate->RunImmediateTasks();
  }
}

}  // namespace velt
