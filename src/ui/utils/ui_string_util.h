#ifndef UI_UTILS_UI_STRING_UTIL_H_
#define UI_UTILS_UI_STRING_UTIL_H_

#include <string>
#include <vector>

namespace ui {

// Every "/" becomes "\", then every pair of backslashes becomes one in a single left-to-right
// pass (three become two). "." and ".." segments stay as they are.
std::wstring NormalizePath(const std::wstring& path);

// Converts text in the system ANSI code page; an unconvertible text leaves |out| empty.
bool AnsiToWide(const std::string& text, std::wstring& out);

// Cuts |text| at every character of |delimiters|; empty pieces are dropped.
std::vector<std::wstring> SplitString(const std::wstring& text, const std::wstring& delimiters);

// Replaces every non-overlapping occurrence of |from| (searched left to right) in place and
// returns the number of replacements; an empty |from| changes nothing.
int ReplaceAll(const std::wstring& from, const std::wstring& to, std::wstring& text);

// Reads up to |count| decimal numbers, each after the first one character past the end of the
// previous number (the separator). Reading stops at the end of the text: missing numbers read 0.
void ReadNumberList(const wchar_t* text, int* values, int count);

// Skips the leading characters up to and including the space (colour names in markup).
std::wstring SkipLeadingBlanks(const std::wstring& text);

// Trims blanks and characters with codes 0 to 29 from both ends (the language file's rule).
std::wstring TrimLanguageBlanks(const std::wstring& text);

}  // namespace ui

#endif  // UI_UTILS_UI_STRING_UTIL_H_
