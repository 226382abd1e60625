#ifndef APP_WINDOW_HOT_KEY_REGISTRY_H_
#define APP_WINDOW_HOT_KEY_REGISTRY_H_

#include <windows.h>

#include <list>

// The client's global hot keys (the screenshot key and the developer-tools key of the main
// window). A code has the form of the hot-key control's value: bits 0-7 the virtual key, bits
// 8-15 HOTKEYF_SHIFT, HOTKEYF_CONTROL and HOTKEYF_ALT; low 16 bits 0 mean none.
//
// Process-wide, not locked: UI thread only.
namespace HotKeyRegistry {

struct Record {
  HWND window;
  int id;
  WORD code;
};

// Registers |code| for |window| under a new identifier. True without registering anything for
// code 0; false when there is no window or the system refuses (the combination is taken).
bool Register(HWND window, int code);
// Unregisters every hot key of |window|; true when each unregistration succeeded.
bool UnregisterAll(HWND window);
// The records, in registration order.
const std::list<Record>& Records();

}  // namespace HotKeyRegistry

#endif  // APP_WINDOW_HOT_KEY_REGISTRY_H_
