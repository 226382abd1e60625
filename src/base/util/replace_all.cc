#include "base/util/replace_all.h"

#include <cwchar>

namespace velt {
namespace {

int CountMatches(const std::wstring& find, const std::wstring& target) {
  int count = 0;
  for (size_t pos = target.find(find); pos != std::wstring::npos;
       pos = target.find(find, pos + find.size()))
    ++count;
  return count;
}

// Copies the text of `target` from `read` on to `write`, putting `replacement` in place of each
// match of `find`, and returns the number of matches. The caller guarantees that the write
// position never overtakes the read position.
int Rebuild(const std::wstring& find, const std::wstring& replacement, wchar_t* buffer,
            size_t read, size_t end) {
  const size_t find_len = find.size();
  size_t write = 0;
  int count = 0;
  while (read < end) {
    const wchar_t* hit = nullptr;
    if (end - read >= find_len) {
      for (size_t i = read; i + find_len <= end; ++i) {
        if (std::wmemcmp(buffer + i, find.data(), find_len) == 0) {
          hit = buffer + i;
          break;
        }
      }
    }
    const size_t stretch_end = hit ? static_cast<size_t>(hit - buffer) : end;
    std::wmemmove(buffer + write, buffer + read, stretch_end - read);
    write += stretch_end - read;
    if (!hit)
      break;
    std::wmemcpy(buffer + write, replacement.data(), replacement.size());
    write += replacement.size();
    read = stretch_end + find_len;
    ++count;
  }
  return count;
}

}  // namespace

int ReplaceAllInPlace(const std::wstring& find, const std::wstring& replacement,
                      std::wstring& target) {
  if (find.empty() || target.empty())
    return 0;
  const size_t old_len = target.size();
  if (replacement.size() > find.size()) {
    const int matches = CountMatches(find, target);
    if (matches == 0)
      return 0;
    const size_t growth = (replacement.size() - find.size()) * static_cast<size_t>(matches);
    target.resize(old_len + growth);
    wchar_t* buffer = &target[0];
    // Move the text to the end of the grown buffer, then rebuild from the front: the read
    // position starts `growth` ahead and only loses ground by the matches still to come.
    std::wmemmove(buffer + growth, buffer, old_len);
    Rebuild(find, replacement, buffer, growth, growth + old_len);
    return matches;
  }
  const int matches = Rebuild(find, replacement, &target[0], 0, old_len);
  target.resize(old_len - (find.size() - replacement.size()) * static_cast<size_t>(matches));
  return matches;
}

}  // namespace velt
