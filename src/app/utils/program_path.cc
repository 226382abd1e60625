/*
 * Joins a folder and a relative part with exactly one backslash between them; ProgramPath roots
 * this at the running module's directory, and the local-page helpers stack the fixed pages folder
 * on top of it.
 */
#include "app/utils/program_path.h"

#include <algorithm>

#include "base/file/file_util.h"

namespace {

constexpr wchar_t kLocalPagesFolder[] = L"res\\web\\html\\";

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

std::wstring JoinPath(const std::wstring& folder, const std::wstring& relative) {
  size_t folder_end = folder.size();
  while (folder_end > 0 && IsSeparator(folder[folder_end - 1])) --folder_end;
  // A folder that is empty or made only of separators gives an empty path. Example: "C:\app\" and
  // "/res/a.html" give "C:\app\res\a.html".
  if (folder_end == 0) return std::wstring();
  size_t relative_start = 0;
  while (relative_start < relative.size() && IsSeparator(relative[relative_start]))
    ++relative_start;
  std::wstring tail = relative.substr(relative_start);
  std::replace(tail.begin(), tail.end(), L'/', L'\\');
  return folder.substr(0, folder_end) + L"\\" + tail;
}

std::wstring ProgramPath(const std::wstring& relative) {
  return JoinPath(velt::GetCurrentModuleDirectory(), relative);
}

std::wstring LocalPagesDir() { return ProgramPath(kLocalPagesFolder); }

std::wstring LocalPagePath(const std::wstring& name) { return JoinPath(LocalPagesDir(), name); }
