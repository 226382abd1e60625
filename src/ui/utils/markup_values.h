#ifndef UI_UTILS_MARKUP_VALUES_H_
#define UI_UTILS_MARKUP_VALUES_H_

#include <windows.h>

#include <string>

namespace ui {

// Readers of the number lists attribute values hold ("l,t,r,b", "x,y", "cx,cy"): any one
// character separates the numbers, and missing numbers read 0.
RECT ReadRect(const std::wstring& value);
POINT ReadPoint(const std::wstring& value);
SIZE ReadSize(const std::wstring& value);

// A size attribute: "stretch" -1, "auto" -2, else the leading number.
int ReadSizeValue(const std::wstring& value);

// "true" is true; every other text is false.
inline bool ReadBool(const std::wstring& value) {
  return value == L"true";
}

}  // namespace ui

#endif  // UI_UTILS_MARKUP_VALUES_H_
