#ifndef UI_UTILS_CLIPBOARD_TEXT_H_
#define UI_UTILS_CLIPBOARD_TEXT_H_

#include <cstddef>
#include <string>

namespace ui {

// The clipboard's text: CF_UNICODETEXT, else CF_TEXT converted from the ANSI code page. Empty
// when there is none or the clipboard cannot be opened.
std::wstring ReadClipboardText();

// The text of a clipboard block of |bytes| bytes: up to its first NUL, and never past the end of
// the block (a block without a NUL gives all of its whole characters).
std::wstring WideTextOfBlock(const wchar_t* data, size_t bytes);
std::string AnsiTextOfBlock(const char* data, size_t bytes);

}  // namespace ui

#endif  // UI_UTILS_CLIPBOARD_TEXT_H_
