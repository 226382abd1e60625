// Where each payload entry goes. Entries live under one top folder "release"; a small rule table
// maps archive path prefixes to targets written with path macros. The installer is also the
// downloaded update package, so an entry name that could leave the install folder (a ".."
// segment, a drive or stream colon, a leading separator) or that Windows opens as a device
// ("release\nul.txt", "COM1") is dropped, never written; so is one longer or deeper than any
// path a file of the install folder can have.
#ifndef SETUP_MAIN_ARCHIVE_PATH_MAP_H_
#define SETUP_MAIN_ARCHIVE_PATH_MAP_H_

#include <string>
#include <vector>

namespace setup {

struct InstallFileRecord {
  std::wstring prefix;        // a prefix ending in "\" names a folder
  std::wstring target;        // with path macros; empty drops the matching entries
  std::wstring os_condition;  // empty, or a text the Windows version name must contain
};

// A prefix ending in "\" matches every path below it; another prefix matches the path equal to
// it and every path below it. ASCII case is ignored; an empty prefix never matches.
bool IsUnderArchivePrefix(const std::wstring& path, const std::wstring& prefix);

// The part of `path` after the prefix, without one leading "\".
std::wstring StripArchivePrefix(const std::wstring& path, const std::wstring& prefix);

// The longest entry name written: no file below a folder can have a longer path (no long-path
// support is declared), and a name no longer than this can be mapped and created quickly.
constexpr size_t kMaxArchivePathLength = 259;
// The most segments an entry name may have (each is a folder level to create).
constexpr size_t kMaxArchivePathDepth = 32;

// True when the segment (a file or folder name) is a DOS device name: CON, PRN, AUX, NUL,
// CONIN$, CONOUT$, COM1-9, LPT1-9, with any extension, in any case.
bool IsDeviceName(const std::wstring& segment);

// False for a path with a ".." or device-name segment, a ':' or a leading separator (either
// slash), longer than kMaxArchivePathLength or with more than kMaxArchivePathDepth segments.
bool IsSafeArchivePath(const std::wstring& path);

class ArchivePathMap {
 public:
  // Appends a rule; the texts stay unexpanded until a path is mapped.
  void AddRecord(const std::wstring& prefix, const std::wstring& target,
                 const std::wstring& os_condition);

  // The target path of an archive entry, or empty to drop it. With no rule of its own the table
  // holds "release\" -> "$INSTDIR/", so release\x\y goes to <install folder>\x\y; a path no
  // rule matches goes below the install folder with its full archive path.
  std::wstring Map(const std::wstring& archive_path);

 private:
  std::vector<InstallFileRecord> records_;
};

// The process's rule table.
void AddInstallFileRecord(const std::wstring& prefix, const std::wstring& target,
                          const std::wstring& os_condition);
std::wstring MapArchivePath(const std::wstring& archive_path);

}  // namespace setup

#endif  // SETUP_MAIN_ARCHIVE_PATH_MAP_H_
