#ifndef BASE_MESSAGE_LOOP_WIN_MESSAGE_PUMP_H_
#define BASE_MESSAGE_LOOP_WIN_MESSAGE_PUMP_H_

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "base/message_loop/message_dispatcher.h"
#include "base/message_loop/message_pump.h"

namespace velt {

// What the two Windows pumps share: nested run records, the have-work flag that keeps at most one
// wake-up in flight, and the delay until the next delayed task.
class WinMessagePump : public MessagePump {
 public:
  struct RunRecord {
    int depth = 1;  // 1 for the outermost run
    bool should_quit = false;
    Delegate* delegate = nullptr;
    MessageDispatcher* dispatcher = nullptr;
  };

  void Run(Delegate* delegate) override;
  // Runs one more level whose Windows messages go to `dispatcher` (may be null).
  void RunWithDispatcher(Delegate* delegate, MessageDispatcher* dispatcher);
  void Quit() override;

  // Milliseconds until the next due time, rounded up; 0 when it has passed; -1 when none.
  int64_t GetCurrentDelay() const;

  // A delay from GetCurrentDelay as a wait time-out: -1 waits forever; anything that does not fit
  // 32 bits, or would read as INFINITE, becomes 0xFFFFFFFE.
  static DWORD ToWaitTimeout(int64_t delay_ms);

  bool running() const { return run_record_ != nullptr; }
  int run_depth() const { return run_record_ ? run_record_->depth : 0; }
  // True while a wake-up is in flight (its message or packet not yet consumed).
  bool has_pending_wake_up() const { return have_work_.load() != 0; }

 protected:
  WinMessagePump() = default;
  ~WinMessagePump() override = default;

  virtual void PumpLoop() = 0;

  int64_t next_due_time_ = 0;
  std::atomic<LONG> have_work_{0};
  RunRecord* run_record_ = nullptr;
};

}  // namespace velt

#endif  // BASE_MESSAGE_LOOP_WIN_MESSAGE_PUMP_H_
