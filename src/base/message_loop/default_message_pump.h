#ifndef BASE_MESSAGE_LOOP_DEFAULT_MESSAGE_PUMP_H_
#define BASE_MESSAGE_LOOP_DEFAULT_MESSAGE_PUMP_H_

#include <windows.h>

#include <cstdint>

#include "base/message_loop/message_pump.h"
#include "base/win/scoped_handle.h"

namespace velt {

// A pump that sleeps on an event: for threads that own no windows.
class DefaultMessagePump : public MessagePump {
 public:
  DefaultMessagePump();

  void Run(Delegate* delegate) override;
  void Quit() override;
  void WakeUp() override;
  void WakeUpAt(int64_t due_time) override;

 protected:
  ~DefaultMessagePump() override;

 private:
  ScopedHandle event_;  // auto-reset
  bool should_quit_ = false;
  int64_t next_due_time_ = 0;
};

}  // namespace velt

#endif  // BASE_MESSAGE_LOOP_DEFAULT_MESSAGE_PUMP_H_
