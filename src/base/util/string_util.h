// Text helpers shared by the whole code base: printf-style formatting into
// standard strings, UTF-8 <-> UTF-16 conversion, conversion to the ANSI code
// page, ASCII lower-casing and strict decimal parsing. Stateless and
// thread-safe.
//
// Formats follow the Windows C runtime convention: in a narrow format "%s"
// takes a narrow string, in a wide format "%s" takes a wide string. Outside
// text must only ever be an argument, never the format.
#ifndef BASE_UTIL_STRING_UTIL_H_
#define BASE_UTIL_STRING_UTIL_H_

#include <stdarg.h>
#include <stddef.h>

#include <string>

// Narrow formatting goes through the Microsoft run-time (_vsnprintf), so the
// compiler checks narrow formats against its conventions (no %zu, %I64d is fine).
#if defined(__GNUC__)
#define VELT_PRINTF_FORMAT(format_index, first_arg) \
  __attribute__((format(ms_printf, format_index, first_arg)))
#else
#define VELT_PRINTF_FORMAT(format_index, first_arg)
#endif

namespace velt {

// Formatting. Short texts (under 1024 elements) use a stack buffer; longer
// ones a heap buffer doubling from 2048 up to 32 Mi elements. A text that
// cannot be formatted (bad format, too long, out of memory) gives an empty
// result; AppendPrintf then leaves its target unchanged.
std::string StringPrintf(const char* format, ...) VELT_PRINTF_FORMAT(1, 2);
std::wstring StringPrintfW(const wchar_t* format, ...);
// Clears `output`, formats into it and returns it.
const std::string& StringPrintfInto(std::string& output, const char* format, ...)
    VELT_PRINTF_FORMAT(2, 3);
const std::wstring& StringPrintfIntoW(std::wstring& output, const wchar_t* format, ...);
// Appends the formatted text to `output`.
void AppendPrintf(std::string& output, const char* format, ...) VELT_PRINTF_FORMAT(2, 3);

// va_list forms of the above: append to `output`; false (and `output`
// unchanged) when the text cannot be formatted.
bool AppendPrintfV(std::string& output, const char* format, va_list args)
    VELT_PRINTF_FORMAT(2, 0);
bool AppendPrintfVW(std::wstring& output, const wchar_t* format, va_list args);

// UTF-8 to UTF-16. Any illegal or truncated sequence (RFC 3629) makes the
// whole result empty.
std::wstring UTF8ToUTF16(const char* utf8, size_t length);
std::wstring UTF8ToUTF16(const std::string& utf8);

// UTF-16 to UTF-8. Lenient: unpaired surrogates are encoded as three bytes
// of their own value, except a high surrogate as the very last unit, which
// makes the whole result empty.
std::string UTF16ToUTF8(const wchar_t* utf16, size_t length);
std::string UTF16ToUTF8(const std::wstring& utf16);

// Converts with the system ANSI code page. Clears `output` first; false when
// the conversion fails (an empty input gives an empty output and true).
bool UTF16ToAnsi(const std::wstring& input, std::string& output);

// Copy of `text` with only 'A'..'Z' lower-cased.
std::wstring ToLowerW(const std::wstring& text);

// Strict decimal parsing of [begin, end). Always writes `*output` (0 before
// the first digit, then the running value, clamped to the int range). True
// only when the whole range is a number: no leading white space, no trailing
// characters, no overflow. An empty range or a lone sign give 0 and false.
bool ParseDecimalInt(const char* begin, const char* end, int* output);
bool ParseDecimalIntW(const wchar_t* begin, const wchar_t* end, int* output);
inline bool ParseDecimalInt(const std::string& text, int* output) {
  return ParseDecimalInt(text.data(), text.data() + text.size(), output);
}
inline bool ParseDecimalIntW(const std::wstring& text, int* output) {
  return ParseDecimalIntW(text.data(), text.data() + text.size(), output);
}

}  // namespace velt

#endif  // BASE_UTIL_STRING_UTIL_H_
