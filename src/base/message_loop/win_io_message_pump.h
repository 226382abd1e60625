#ifndef BASE_MESSAGE_LOOP_WIN_IO_MESSAGE_PUMP_H_
#define BASE_MESSAGE_LOOP_WIN_IO_MESSAGE_PUMP_H_

#include <windows.h>

#include <cstdint>

#include "base/message_loop/observer_list.h"
#include "base/message_loop/win_message_pump.h"
#include "base/win/scoped_handle.h"

namespace velt {

// A pump that waits on an I/O completion port: completed overlapped operations of the files
// registered with it are handed to their handlers between tasks.
class WinIOMessagePump : public WinMessagePump {
 public:
  class IOHandler;

  // The overlapped block of one operation: start the operation with &context->overlapped.
  struct IOContext {
    OVERLAPPED overlapped;
    IOHandler* handler;  // null: the pump deletes the context when its packet arrives
  };

  class IOHandler {
   public:
    virtual ~IOHandler() = default;
    virtual void OnIOCompleted(IOContext* context, DWORD bytes_transferred, DWORD error) = 0;
  };

  class IOObserver {
   public:
    virtual void WillProcessIOEvent() = 0;
    virtual void DidProcessIOEvent() = 0;

   protected:
    virtual ~IOObserver() = default;
  };

  WinIOMessagePump();

  void WakeUp() override;
  void WakeUpAt(int64_t due_time) override;

  // Associates `file` with the port; its completions go to `handler`.
  bool RegisterIOHandler(HANDLE file, IOHandler* handler);

  // Takes one packet within `timeout` ms and handles it; false when none arrived.
  bool WaitForIOCompletion(DWORD timeout);

  void AddObserver(IOObserver* observer) { observers_.AddObserver(observer); }
  void RemoveObserver(IOObserver* observer) { observers_.RemoveObserver(observer); }

 protected:
  ~WinIOMessagePump() override;

  void PumpLoop() override;

 private:
  ScopedHandle port_;
  ObserverList<IOObserver> observers_;
};

}  // namespace velt

#endif  // BASE_MESSAGE_LOOP_WIN_IO_MESSAGE_PUMP_H_
