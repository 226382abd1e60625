#include "base/util/cmd_line_args.h"

#include <cwchar>
#include <cwctype>

namespace velt {
namespace {

bool IsBlank(wchar_t c) { return c != L'\0' && std::iswspace(static_cast<wint_t>(c)); }

// The end of a quoted argument whose text starts at `p`: the first quote followed by white space
// or the end of the text, else the end of the text.
wchar_t* FindClosingQuote(wchar_t* p) {
  for (; *p != L'\0'; ++p) {
    if (*p == L'"' && (p[1] == L'\0' || IsBlank(p[1])))
      return p;
  }
  return p;
}

wchar_t* FindBlankOrEnd(wchar_t* p) {
  while (*p != L'\0' && !IsBlank(*p))
    ++p;
  return p;
}

}  // namespace

CmdLineArgs::CmdLineArgs(const wchar_t* command_line) {
  if (command_line == nullptr || command_line[0] == L'\0')
    return;
  const size_t length = std::wcslen(command_line);
  buffer_.reset(new wchar_t[length + 1]);
  std::wmemcpy(buffer_.get(), command_line, length + 1);
  Parse();
}

CmdLineArgs::~CmdLineArgs() = default;

void CmdLineArgs::Parse() {
  wchar_t* p = buffer_.get();
  for (;;) {
    while (IsBlank(*p))
      ++p;
    if (*p == L'\0')
      return;
    wchar_t* start = p;
    wchar_t* stop;
    if (*p == L'"') {
      start = p + 1;
      stop = FindClosingQuote(start);
    } else {
      stop = FindBlankOrEnd(p);
    }
    const bool at_end = (*stop == L'\0');
    *stop = L'\0';
    if (stop != start)
      args_.push_back(start);
    if (at_end)
      return;
    p = stop + 1;
  }
}

}  // namespace velt
