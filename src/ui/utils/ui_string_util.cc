#include "ui/utils/ui_string_util.h"

#include <windows.h>

#include <cwchar>

namespace ui {

// Every forward slash is first turned into a backslash, so mixed separators collapse the same way
// as plain ones.
std::wstring NormalizePath(const std::wstring& path) {
  std::wstring slashed = path;
  for (wchar_t& ch : slashed) {
    if (ch == L'/')
      ch = L'\\';
  }
  std::wstring result;
  result.reserve(slashed.size());
  // Single pass with a look-ahead, e.g. "x///y": the first backslash is kept and the second
  // skipped, then the third is kept because "y" follows it, giving "x\\y".
  for (size_t i = 0; i < slashed.size(); ++i) {
    result.push_back(slashed[i]);
    // A pair collapses into one; the scan resumes after the pair.
    if (slashed[i] == L'\\' && i + 1 < slashed.size() && slashed[i + 1] == L'\\')
      ++i;
  }
  return result;
}

bool AnsiToWide(const std::string& text, std::wstring& out) {
  out.clear();
  if (text.empty())
    return true;
  const int length = static_cast<int>(text.size());
  // The first call, with a null buffer, only asks how many wide characters the conversion needs.
  const int needed = ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  // The result is true in every case; only an empty |out| shows that nothing was converted.
  if (needed <= 0)
    return true;
  out.resize(needed);
  const int written = ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, &out[0], needed);
  // A shorter second write trims the buffer, and a failed one leaves |out| empty.
  out.resize(written > 0 ? written : 0);
  return true;
}

std::vector<std::wstring> SplitString(const std::wstring& text, const std::wstring& delimiters) {
  std::vector<std::wstring> pieces;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of(delimiters, start);
    const size_t stop = end == std::wstring::npos ? text.size() : end;
    // Adjacent delimiters give an empty span, which is skipped, e.g. "a,,b" with "," yields {"a",
    // "b"}; a trailing delimiter ends the loop because |start| reaches the end.
    if (stop > start)
      pieces.push_back(text.substr(start, stop - start));
    if (end == std::wstring::npos)
      break;
    start = end + 1;
  }
  return pieces;
}

int ReplaceAll(const std::wstring& from, const std::wstring& to, std::wstring& text) {
  if (from.empty())
    return 0;
  int count = 0;
  size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::wstring::npos) {
    text.replace(pos, from.size(), to);
    // Resuming after the inserted text keeps a replacement that contains |from| from being matched
    // again, e.g. "a" to "aa" in "aa" gives "aaaa" with a count of 2.
    pos += to.size();
    ++count;
  }
  return count;
}

void ReadNumberList(const wchar_t* text, int* values, int count) {
  // Zeroing first is what makes missing numbers read 0.
  for (int i = 0; i < count; ++i)
    values[i] = 0;
  if (!text)
    return;
  const wchar_t* pos = text;
  for (int i = 0; i < count; ++i) {
    if (*pos == L'\0')
      return;
    wchar_t* end = nullptr;
    // wcstol stops at the first non-digit; with no digits it returns 0 and leaves |end| at |pos|,
    // so "1,,3" with a count of 3 reads {1, 0, 3}.
    values[i] = static_cast<int>(std::wcstol(pos, &end, 10));
    // Step over the one separator character, but never past the terminating zero.
    pos = end;
    if (*pos == L'\0')
      return;
    ++pos;
  }
}

std::wstring TrimLanguageBlanks(const std::wstring& text) {
  // Codes 30 and 31 are not blanks under this rule, although they are below the space.
  auto is_blank = [](wchar_t ch) { return ch == L' ' || ch <= 29; };
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && is_blank(text[begin]))
    ++begin;
  while (end > begin && is_blank(text[end - 1]))
    --end;
  return text.substr(begin, end - begin);
}

std::wstring SkipLeadingBlanks(const std::wstring& text) {
  size_t i = 0;
  // Every code up to and including the space is skipped, control characters among them.
  while (i < text.size() && text[i] <= L' ')
    ++i;
  return text.substr(i);
}

}  // namespace ui
