#ifndef UI_CORE_EVENT_TYPES_H_
#define UI_CORE_EVENT_TYPES_H_

#include <windows.h>

#include <functional>
#include <string>

namespace ui {

class Control;

// Event numbers are stored in listener maps and compared across the framework, so the
// values below are fixed; the gaps (5, 7, 12, 13, 24) belong to no event.
enum class EventType : int {
  RawDoubleClick = 0,
  RawContextMenu = 1,
  FocusIn = 2,
  FocusOut = 3,
  None = 4,
  All = 6,
  KeyDown = 8,
  KeyUp = 9,
  Char = 10,
  SysKey = 11,
  MouseMove = 14,
  MouseEnter = 15,
  MouseLeave = 16,
  MouseHover = 17,
  ButtonDown = 18,
  ButtonUp = 19,
  RButtonDown = 20,
  DoubleClick = 21,
  Menu = 22,
  ScrollWheel = 23,
  SetFocus = 25,
  KillFocus = 26,
  WindowResize = 27,
  SetCursor = 28,
  Click = 29,
  Select = 30,
  Unselect = 31,
  TextChange = 32,
  LinkClick = 33,
  ScrollChange = 34,
  ValueChange = 35,
  Return = 36,
  Tab = 37,
  WindowClose = 38,
  PosChange = 39,
};

// Types 0 to 3 are raw: dispatch hands them to the control's default handling,
// never to listeners.
inline bool IsRawEvent(EventType type) {
  return static_cast<int>(type) >= static_cast<int>(EventType::RawDoubleClick) &&
         static_cast<int>(type) <= static_cast<int>(EventType::FocusOut);
}

// Key-state flags of an event record.
// Mouse move (14) to scroll wheel (23).
inline bool IsMouseEvent(EventType type) {
  return static_cast<int>(type) >= static_cast<int>(EventType::MouseMove) &&
         static_cast<int>(type) <= static_cast<int>(EventType::ScrollWheel);
}

enum EventKeyState : WORD {
  kKeyStateRButton = 0x01,
  kKeyStateLButton = 0x02,
  kKeyStateShift = 0x04,
  kKeyStateControl = 0x08,
  kKeyStateAlt = 0x20,
};

// One event on its way through the control tree. It lives on the sender's stack for a single
// dispatch; listeners get a pointer and must not keep it.
struct EventArgs {
  EventType type = EventType::None;
  Control* sender = nullptr;  // stays the same while the event bubbles to the parents
  DWORD timestamp = 0;        // GetTickCount() when the record was built
  POINT mouse_point = {0, 0};  // the window's last mouse position, client coordinates
  WCHAR key = 0;              // character or virtual-key code
  WORD key_state = 0;         // EventKeyState flags
  WPARAM wparam = 0;
  LPARAM lparam = 0;
};

// A listener: false stops the listeners after it and the default handling.
using EventCallback = std::function<bool(EventArgs*)>;

// Key-state flags of the keys held down now (right and left button, Shift, Ctrl, Alt).
WORD CurrentKeyState();

// A readable name of every event type, for logs and tests: the markup name where there is one
// ("click" and the other types without a markup name get theirs here); "?" for a gap.
const char* EventTypeName(EventType type);

// The event number of a markup event name; an unknown (or empty) name yields EventType::None.
// Names are matched exactly, so letter case matters.
EventType EventTypeFromName(const std::wstring& name);

}  // namespace ui

#endif  // UI_CORE_EVENT_TYPES_H_
