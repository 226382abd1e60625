// printf-style formatting into standard strings through the Microsoft
// run-time's bounded formatters, so that a wide "%s" takes a wide string.
#include "base/util/string_util.h"

#include <stdio.h>
#include <wchar.h>

#include <memory>
#include <new>
#include <stdexcept>

namespace velt {
namespace {

constexpr size_t kStackElements = 1024;
constexpr size_t kFirstHeapElements = 2048;
constexpr size_t kMaxElements = 32 * 1024 * 1024;

int FormatInto(char* buffer, size_t size, const char* format, va_list args) {
  return _vsnprintf(buffer, size, format, args);
}
int FormatInto(wchar_t* buffer, size_t size, const wchar_t* format, va_list args) {
  return _vsnwprintf(buffer, size, format, args);
}
int FormattedLength(const char* format, va_list args) { return _vscprintf(format, args); }
int FormattedLength(const wchar_t* format, va_list args) { return _vscwprintf(format, args); }

// One bounded attempt; the formatted length when the text and its terminator
// fit, otherwise -1.
template <typename Char>
int TryFormat(Char* buffer, size_t size, const Char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int written = FormatInto(buffer, size, format, copy);
  va_end(copy);
  return (written >= 0 && static_cast<size_t>(written) < size) ? written : -1;
}

// Appends the formatted text to `output`; nothing on failure. The run-time
// reports a short buffer and a bad format alike, so the length is asked for
// separately: a bad format (or a text beyond the limit) gives up at once
// instead of trying every buffer size.
template <typename Char>
bool AppendFormattedUnguarded(std::basic_string<Char>& output, const Char* format,
                              va_list args) {
  if (!format) return false;
  Char stack_buffer[kStackElements];
  int written = TryFormat(stack_buffer, kStackElements, format, args);
  if (written >= 0) {
    output.append(stack_buffer, static_cast<size_t>(written));
    return true;
  }

  va_list copy;
  va_copy(copy, args);
  int needed = FormattedLength(format, copy);
  va_end(copy);
  if (needed < 0 || static_cast<size_t>(needed) >= kMaxElements) return false;

  size_t size = kFirstHeapElements;
  while (size <= static_cast<size_t>(needed) && size < kMaxElements) size *= 2;
  for (; size <= kMaxElements; size *= 2) {
    std::unique_ptr<Char[]> heap_buffer(new (std::nothrow) Char[size]);
    if (!heap_buffer) return false;
    written = TryFormat(heap_buffer.get(), size, format, args);
    if (written >= 0) {
      output.append(heap_buffer.get(), static_cast<size_t>(written));
      return true;
    }
  }
  return false;
}

// A 32-bit process can run out of memory for a long text; that is a failed
// format, not a crash. (std::string::append leaves the target unchanged.)
template <typename Char>
bool AppendFormatted(std::basic_string<Char>& output, const Char* format, va_list args) {
  try {
    return AppendFormattedUnguarded(output, format, args);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

}  // namespace

bool AppendPrintfV(std::string& output, const char* format, va_list args) {
  return AppendFormatted(output, format, args);
}

bool AppendPrintfVW(std::wstring& output, const wchar_t* format, va_list args) {
  return AppendFormatted(output, format, args);
}

std::string StringPrintf(const char* format, ...) {
  std::string result;
  va_list args;
  va_start(args, format);
  AppendFormatted(result, format, args);
  va_end(args);
  return result;
}

std::wstring StringPrintfW(const wchar_t* format, ...) {
  std::wstring result;
  va_list args;
  va_start(args, format);
  AppendFormatted(result, format, args);
  va_end(args);
  return result;
}

const std::string& StringPrintfInto(std::string& output, const char* format, ...) {
  output.clear();
  va_list args;
  va_start(args, format);
  AppendFormatted(output, format, args);
  va_end(args);
  return output;
}

const std::wstring& StringPrintfIntoW(std::wstring& output, const wchar_t* format, ...) {
  output.clear();
  va_list args;
  va_start(args, format);
  AppendFormatted(output, format, args);
  va_end(args);
  return output;
}

void AppendPrintf(std::string& output, const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatted(output, format, args);
  va_end(args);
}

}  // namespace velt
