/*
 * Maps file paths inside the install archive to their places on disk. AddInstallFileRecord puts
 * records into one process-wide map, each pairing an archive prefix with a target and an optional
 * OS condition. MapArchivePath first refuses unsafe names, then lets the first record whose prefix
 * covers the path decide. An empty result means the file is not installed.
 */
#include "setup/main/archive_path_map.h"

#include "base/log/log.h"
#include "base/util/string_util.h"
#include "setup/main/install_paths.h"
#include "setup/main/os_version.h"
#include "setup/main/path_normalize.h"

namespace setup {

namespace {

bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

ArchivePathMap& ProcessMap() {
  // Never deleted, so the map stays usable from code that runs during static destruction.
  static ArchivePathMap* map = new ArchivePathMap;  // lives until the process ends
  return *map;
}

}  // namespace

// Matches case-insensitively on whole segments. The prefix release covers release and
// Release\a.dll but not releases\a.dll, while a prefix ending in a backslash is a plain text
// prefix.
bool IsUnderArchivePrefix(const std::wstring& path, const std::wstring& prefix) {
  if (prefix.empty())
    return false;
  const std::wstring lower_path = velt::ToLowerW(path);
  const std::wstring lower_prefix = velt::ToLowerW(prefix);
  if (lower_prefix.back() == L'\\')
    return StartsWith(lower_path, lower_prefix);
  return lower_path == lower_prefix || StartsWith(lower_path, lower_prefix + L"\\");
}

std::wstring StripArchivePrefix(const std::wstring& path, const std::wstring& prefix) {
  // Assumes path starts with prefix; release\bin\a.dll with the prefix release gives bin\a.dll.
  std::wstring rest = path.size() > prefix.size() ? path.substr(prefix.size()) : std::wstring();
  if (!rest.empty() && rest[0] == L'\\')
    rest.erase(0, 1);
  return rest;
}

bool IsDeviceName(const std::wstring& segment) {
  // Windows opens a reserved name as its device whatever extension follows it ("nul.txt") and
  // however its end is padded ("CON .log"), in any case.
  std::wstring base = segment.substr(0, segment.find(L'.'));
  while (!base.empty() && base.back() == L' ')
    base.pop_back();
  base = velt::ToLowerW(base);
  static const wchar_t* const kDevices[] = {L"con", L"prn", L"aux", L"nul", L"conin$",
                                            L"conout$"};
  for (const wchar_t* device : kDevices) {
    if (base == device)
      return true;
  }
  if (base.size() == 4 && (base.compare(0, 3, L"com") == 0 || base.compare(0, 3, L"lpt") == 0)) {
    const wchar_t digit = base[3];
    // COM1-COM9 and LPT1-LPT9, and the superscript ones Windows treats alike.
    return (digit >= L'1' && digit <= L'9') || digit == L'\u00b9' || digit == L'\u00b2' ||
           digit == L'\u00b3';
  }
  return false;
}

bool IsSafeArchivePath(const std::wstring& path) {
  // An empty path is accepted. Paths that are absolute, hold any colon, or contain .. or a device
  // name are refused, as are paths too long or too deep.
  if (path.empty())
    return true;
  if (path.size() > kMaxArchivePathLength)
    return false;
  if (path[0] == L'\\' || path[0] == L'/' || path.find(L':') != std::wstring::npos)
    return false;
  size_t segments = 0;
  size_t start = 0;
  // The <= also visits the segment after the last separator. Empty segments from doubled or
  // trailing separators are not counted, so a//b has depth 2.
  while (start <= path.size()) {
    size_t end = path.find_first_of(L"\\/", start);
    if (end == std::wstring::npos)
      end = path.size();
    const std::wstring segment = path.substr(start, end - start);
    if (segment == L".." || IsDeviceName(segment))
      return false;
    if (!segment.empty() && ++segments > kMaxArchivePathDepth)
      return false;
    start = end + 1;
  }
  return true;
}

void ArchivePathMap::AddRecord(const std::wstring& prefix, const std::wstring& target,
                               const std::wstring& os_condition) {
  records_.push_back(InstallFileRecord{prefix, target, os_condition});
}

std::wstring ArchivePathMap::Map(const std::wstring& archive_path) {
  if (archive_path.empty())
    return std::wstring();
  if (!IsSafeArchivePath(archive_path)) {
    // The name as far as any legal one reaches: a damaged one may be huge.
    VLOGW(LV_ERR, L"unsafe archive path dropped %s",
          archive_path.substr(0, kMaxArchivePathLength).c_str());
    return std::wstring();
  }
  const std::wstring path = NormalizeSeparators(archive_path);
  if (records_.empty())
    AddRecord(L"release\\", L"$INSTDIR/", L"");
  for (const InstallFileRecord& record : records_) {
    if (!IsUnderArchivePrefix(path, record.prefix))
      continue;
    // The first matching record decides even when its OS condition fails. The file is then
    // skipped, not tried against later records.
    if (!record.os_condition.empty() &&
        GetCachedOsVersionName().find(record.os_condition) == std::wstring::npos)
      return std::wstring();
    if (record.target.empty())
      return std::wstring();
    const std::wstring target = ExpandPathMacros(record.target, false);
    // A target ending in a backslash is a folder that receives the path below the prefix. Any
    // other target is the file's exact destination.
    if (!target.empty() && target.back() == L'\\')
      return target + StripArchivePrefix(path, record.prefix);
    return target;
  }
  // A path no record covers goes under the install directory unchanged.
  return GetInstallDir() + path;
}

void AddInstallFileRecord(const std::wstring& prefix, const std::wstring& target,
                          const std::wstring& os_condition) {
  ProcessMap().AddRecord(prefix, target, os_condition);
}

std::wstring MapArchivePath(const std::wstring& archive_path) {
  return ProcessMap().Map(archive_path);
}

}  // namespace setup
