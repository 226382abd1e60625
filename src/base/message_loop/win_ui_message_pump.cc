#include "base/message_loop/win_ui_message_pump.h"

#include "base/log/log.h"

namespace velt {
namespace {

constexpr wchar_t kWindowClass[] = L"CorvaneMessagePumpWindow";
// Lets a message-filter hook see the messages this pump dispatches.
constexpr int kMessageFilterCode = 0x5001;

HINSTANCE ModuleOfThisCode() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ModuleOfThisCode), &module);
  return module;
}

}  // namespace

WinUIMessagePump::WinUIMessagePump() { CreateMessageWindow(); }

WinUIMessagePump::~WinUIMessagePump() {
  // Cut the window off first: a late wake-up message must not reach a dead pump. The last
  // reference may go on a posting thread; the window's own thread then closes it.
  if (window_.IsValid())
    SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, 0);
  window_.Reset();
  UnregisterClassW(kWindowClass, ModuleOfThisCode());
}

void WinUIMessagePump::CreateMessageWindow() {
  const HINSTANCE instance = ModuleOfThisCode();
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &WinUIMessagePump::WndProc;
  wc.hInstance = instance;
  wc.lpszClassName = kWindowClass;
  RegisterClassExW(&wc);  // a second pump finds the class registered already, which is fine
  window_.Reset(CreateWindowExW(0, kWindowClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                instance, nullptr));
  if (!window_.IsValid()) {
    VLOG(LV_ERR, "message pump: cannot create its window, error %lu", GetLastError());
    return;
  }
  // The window procedure acts only for this pump: wake-ups and timers must carry its address.
  SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

UINT WinUIMessagePump::ToTimerDelay(int64_t delay_ms) {
  if (delay_ms < static_cast<int64_t>(kMinimumTimerDelay))
    return kMinimumTimerDelay;
  if (delay_ms > static_cast<int64_t>(0xFFFFFFFEu))
    return 0xFFFFFFFEu;
  return static_cast<UINT>(delay_ms);
}

void WinUIMessagePump::WakeUp() {
  if (have_work_.exchange(1) != 0)
    return;
  // Without a window a null handle would post to the calling thread's queue instead.
  if (!window_.IsValid() ||
      !PostMessageW(window_.Get(), kWakeUpMessage, reinterpret_cast<WPARAM>(this), 0)) {
    // Nothing will consume the flag: clear it, or every later wake-up would be skipped.
    have_work_.store(0);
    VLOG(LV_ERR, "message pump: wake-up message failed, error %lu", GetLastError());
  }
}

void WinUIMessagePump::WakeUpAt(int64_t due_time) {
  next_due_time_ = due_time;
  if (window_.IsValid())  // a null window would make a thread timer with another id
    SetTimer(window_.Get(), timer_id(), ToTimerDelay(GetCurrentDelay()), nullptr);
}

void WinUIMessagePump::PumpLoop() {
  RunRecord* record = run_record_;
  for (;;) {
    const bool sent_waiting = (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0;
    MSG message;
    bool more_work;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      more_work = ProcessMessage(message);
    else
      more_work = sent_waiting;  // they were delivered by the peek: look again
    if (record->should_quit)
      break;

    more_work |= record->delegate->RunImmediateTasks();
    if (record->should_quit)
      break;

    more_work |= record->delegate->RunDueDelayedTasks(&next_due_time_);
    if (more_work && next_due_time_ == 0)
      KillTimer(window_.Get(), timer_id());
    if (record->should_quit)
      break;
    if (more_work)
      continue;

    more_work = record->delegate->RunIdleTasks();
    if (record->should_quit)
      break;
    if (more_work)
      continue;

    WaitForWork();
    if (record->should_quit)
      break;
  }
}

void WinUIMessagePump::WaitForWork() {
  const DWORD timeout = ToWaitTimeout(GetCurrentDelay());
  const DWORD result =
      MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (result != WAIT_OBJECT_0)
    return;
  // Mouse input reported for a child window of another thread whose input is attached to ours
  // cannot be peeked here; wait for a real message instead of spinning.
  MSG message;
  if ((HIWORD(GetQueueStatus(QS_MOUSE)) & QS_MOUSE) != 0 &&
      !PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE))
    WaitMessage();
}

bool WinUIMessagePump::IsOwnWakeUp(const MSG& message) const {
  return message.message == kWakeUpMessage && message.hwnd == window_.Get() &&
         message.wParam == reinterpret_cast<WPARAM>(this);
}

bool WinUIMessagePump::ProcessMessage(const MSG& message) {
  if (message.message == WM_QUIT) {
    run_record_->should_quit = true;
    PostQuitMessage(static_cast<int>(message.wParam));  // so that an outer run ends too
    return false;
  }
  if (IsOwnWakeUp(message))
    return ProcessPumpReplacementMessage();
  if (CallMsgFilterW(const_cast<MSG*>(&message), kMessageFilterCode))
    return true;
  WillProcessMessage(message);
  if (MessageDispatcher* dispatcher = run_record_->dispatcher) {
    if (!dispatcher->Dispatch(message))
      run_record_->should_quit = true;
  } else {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DidProcessMessage(message);
  return true;
}

bool WinUIMessagePump::ProcessPumpReplacementMessage() {
  MSG message;
  const bool have_message = PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0;
  have_work_.store(0);  // the wake-up message has been consumed
  if (!have_message)
    return false;
  // The message may lead into a native modal loop; a fresh wake-up gives the tasks a turn there.
  WakeUp();
  return ProcessMessage(message);
}

void WinUIMessagePump::WillProcessMessage(const MSG& message) {
  observers_.Notify([&message](UIObserver* observer) { observer->WillProcessMessage(message); });
}

void WinUIMessagePump::DidProcessMessage(const MSG& message) {
  observers_.Notify([&message](UIObserver* observer) { observer->DidProcessMessage(message); });
}

void WinUIMessagePump::HandleWorkMessage() {
  if (!running()) {
    have_work_.store(0);
    return;
  }
  ProcessPumpReplacementMessage();
  if (run_record_->delegate->RunImmediateTasks())
    WakeUp();
}

void WinUIMessagePump::HandleTimerMessage() {
  KillTimer(window_.Get(), timer_id());
  if (!running())
    return;
  run_record_->delegate->RunDueDelayedTasks(&next_due_time_);
  if (next_due_time_ != 0)
    WakeUpAt(next_due_time_);
}

LRESULT CALLBACK WinUIMessagePump::WndProc(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
  // Only this window's own pump, named in wParam, may be driven through it; a message from
  // anyone else carrying some other value falls through to the default handling.
  auto* pump = reinterpret_cast<WinUIMessagePump*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (pump != nullptr && wparam == reinterpret_cast<WPARAM>(pump)) {
    if (message == kWakeUpMessage)
      pump->HandleWorkMessage();
    else if (message == WM_TIMER)
      pump->HandleTimerMessage();
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace velt
