/*
 * Turns markup attribute text into rects, points, sizes and size values; the list readers are all
 * built on ReadNumberList.
 */
#include "ui/utils/markup_values.h"

#include <cwchar>

#include "ui/core/placeholder.h"
#include "ui/utils/ui_string_util.h"

namespace ui {

RECT ReadRect(const std::wstring& value) {
  int values[4] = {0, 0, 0, 0};
  ReadNumberList(value.c_str(), values, 4);
  return RECT{values[0], values[1], values[2], values[3]};
}

POINT ReadPoint(const std::wstring& value) {
  int values[2] = {0, 0};
  ReadNumberList(value.c_str(), values, 2);
  return POINT{values[0], values[1]};
}

SIZE ReadSize(const std::wstring& value) {
  const POINT point = ReadPoint(value);
  // A size reads the same two numbers as a point.
  return SIZE{point.x, point.y};
}

int ReadSizeValue(const std::wstring& value) {
  // The keywords are checked first because _wtoi reads text that starts without a number as 0.
  if (value == L"stretch")
    return kSizeStretch;
  if (value == L"auto")
    return kSizeAuto;
  return _wtoi(value.c_str());
}

}  // namespace ui
