#ifndef BASE_MESSAGE_LOOP_WIN_UI_MESSAGE_PUMP_H_
#define BASE_MESSAGE_LOOP_WIN_UI_MESSAGE_PUMP_H_

#include <windows.h>

#include <cstdint>

#include "base/message_loop/observer_list.h"
#include "base/message_loop/win_message_pump.h"
#include "base/win/scoped_window.h"

namespace velt {

// A pump for threads that own windows. It waits on the thread's message queue and is woken by a
// message to its own message-only window; delayed work beyond the cycle's own wait is served by a
// timer on that window. Both keep working while a native modal loop (a message box, a menu)
// dispatches the thread's messages.
class WinUIMessagePump : public WinMessagePump {
 public:
  class UIObserver {
   public:
    virtual void WillProcessMessage(const MSG& message) = 0;
    virtual void DidProcessMessage(const MSG& message) = 0;

   protected:
    virtual ~UIObserver() = default;
  };

  static constexpr UINT kWakeUpMessage = WM_USER + 1;
  // Timers shorter than this are not requested; the cycle's own wait serves shorter delays.
  static constexpr UINT kMinimumTimerDelay = 10;

  // Creates the message-only window on the calling thread, which must be the loop's thread.
  WinUIMessagePump();

  void WakeUp() override;
  void WakeUpAt(int64_t due_time) override;

  void AddObserver(UIObserver* observer) { observers_.AddObserver(observer); }
  void RemoveObserver(UIObserver* observer) { observers_.RemoveObserver(observer); }

  HWND message_window() const { return window_.Get(); }

  // The timer period for a delay from GetCurrentDelay: at least kMinimumTimerDelay, at most
  // 0xFFFFFFFE.
  static UINT ToTimerDelay(int64_t delay_ms);

 protected:
  ~WinUIMessagePump() override;

  void PumpLoop() override;
  virtual void WillProcessMessage(const MSG& message);
  virtual void DidProcessMessage(const MSG& message);

 private:
  static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  void CreateMessageWindow();
  bool IsOwnWakeUp(const MSG& message) const;
  bool ProcessMessage(const MSG& message);
  bool ProcessPumpReplacementMessage();
  void WaitForWork();
  void HandleWorkMessage();
  void HandleTimerMessage();
  UINT_PTR timer_id() const { return reinterpret_cast<UINT_PTR>(this); }

  ScopedWindow window_;
  ObserverList<UIObserver> observers_;
};

}  // namespace velt

#endif  // BASE_MESSAGE_LOOP_WIN_UI_MESSAGE_PUMP_H_
