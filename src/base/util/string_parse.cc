// Strict decimal parsing and ASCII lower-casing.
#include <ctype.h>
#include <limits.h>
#include <wctype.h>

#include "base/util/string_util.h"

namespace velt {
namespace {

bool IsSpace(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }
bool IsSpace(wchar_t c) { return iswspace(c) != 0; }

template <typename Char>
bool ParseDecimal(const Char* begin, const Char* end, int* output) {
  *output = 0;
  // An empty or inverted range, or a null pointer, fails at once and leaves the output 0.
  if (!begin || !end || begin >= end) return false;
  bool valid = true;
  const Char* p = begin;
  // Leading white space is skipped, so the number is still parsed and written, but it makes the
  // result false.
  while (p != end && IsSpace(*p)) {
    valid = false;
    ++p;
  }
  bool negative = false;
  if (p != end && (*p == '-' || *p == '+')) {
    negative = (*p == '-');
    ++p;
  }
  if (p == end) return false;

  int value = 0;
  for (; p != end; ++p) {
    if (*p < '0' || *p > '9') {
      *output = value;
      return false;
    }
    int digit = static_cast<int>(*p - '0');
    if (!negative) {
      // Checked before multiplying so the int never overflows: after 214748364 a digit 8 gives a
      // bound of 214748363, so the output clamps to INT_MAX, while a final 7 still fits.
      if (value > (INT_MAX - digit) / 10) {
        *output = INT_MAX;
        return false;
      }
      value = value * 10 + digit;
    } else {
      // Division truncates toward zero: digit 9 gives a bound of -214748363, so -214748364 clamps
      // to INT_MIN, while digit 8 reaches INT_MIN exactly.
      if (value < (INT_MIN + digit) / 10) {
        *output = INT_MIN;
        return false;
      }
      value = value * 10 - digit;
    }
    *output = value;
  }
  return valid;
}

}  // namespace

bool ParseDecimalInt(const char* begin, const char* end, int* output) {
  return ParseDecimal(begin, end, output);
}

bool ParseDecimalIntW(const wchar_t* begin, const wchar_t* end, int* output) {
  return ParseDecimal(begin, end, output);
}

std::wstring ToLowerW(const std::wstring& text) {
  std::wstring result(text);
  for (wchar_t& c : result) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return result;
}

}  // namespace velt
