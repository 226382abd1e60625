/*
 * Builds a hot-key code's text from its modifier byte and the keyboard's name for its key byte.
 */
#include "app/window/hot_key_text.h"

#include <windows.h>
#include <commctrl.h>

std::wstring HotKeyToText(int code) {
  const UINT key = code & 0xFF;
  if (key == 0)
    return std::wstring();
  const int flags = (code >> 8) & 0xFF;
  std::wstring text;
  if (flags & HOTKEYF_CONTROL)
    text += L"Ctrl + ";
  if (flags & HOTKEYF_SHIFT)
    text += L"Shift + ";
  if (flags & HOTKEYF_ALT)
    text += L"Alt + ";
  // The scan code goes into bits 16-23, where GetKeyNameTextW reads it.
  const LONG scan = static_cast<LONG>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
  wchar_t name[50] = {};
  if (::GetKeyNameTextW(scan, name, 50) > 0)
    text += name;
  return text;
}
