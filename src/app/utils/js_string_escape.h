#ifndef APP_UTILS_JS_STRING_ESCAPE_H_
#define APP_UTILS_JS_STRING_ESCAPE_H_

#include <string>

// Escapes |text| (UTF-8) for use between single quotes in a script run in the page: backslash,
// single quote, CR, LF and the line and paragraph separators U+2028 and U+2029 (which end a line
// in a script) become escape sequences; everything else stays as it is. Every call into the page
// that puts outside text into a script literal goes through this.
std::string EscapeJsSingleQuoted(const std::string& text);
std::wstring EscapeJsSingleQuoted(const std::wstring& text);

#endif  // APP_UTILS_JS_STRING_ESCAPE_H_
