#ifndef APP_WINDOW_HOT_KEY_TEXT_H_
#define APP_WINDOW_HOT_KEY_TEXT_H_

#include <string>

// The text of a hot-key code: "Ctrl + ", "Shift + ", "Alt + " as set, then the key's name on this
// keyboard ("Shift + Alt + A" for 0x0541). Empty for a code without a key, whatever its modifiers.
std::wstring HotKeyToText(int code);

#endif  // APP_WINDOW_HOT_KEY_TEXT_H_
