/*
 * Accepts a non-empty name of at most kMaxPlainFileName characters drawn from ASCII letters,
 * digits, dot, underscore and hyphen, with no two dots in a row; one template serves both string
 * widths.
 */
#include "app/utils/plain_file_name.h"

namespace {

template <typename Char>
bool IsPlainFileNameOf(const std::basic_string<Char>& name) {
  if (name.empty() || name.size() > kMaxPlainFileName)
    return false;
  Char previous = 0;
  for (Char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                         c == '.' || c == '_' || c == '-';
    // For example "a..b" fails at its second dot, while ".a.b" passes.
    if (!allowed || (c == '.' && previous == '.'))
      return false;
    previous = c;
  }
  return true;
}

}  // namespace

bool IsPlainFileName(const std::string& name) {
  return IsPlainFileNameOf(name);
}

bool IsPlainFileName(const std::wstring& name) {
  return IsPlainFileNameOf(name);
}
