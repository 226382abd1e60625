/*
 * Collects seed inputs for the fuzz driver. AddSeedFiles takes either one file or a folder; for a
 * folder it calls AddFolder, which calls AddSeedFiles again for each subfolder and each file whose
 * name matches, so the two recurse to any depth. AddSeedLines instead splits one file into lines,
 * one seed per non-empty line. Both functions append to the caller's vector, and both report
 * through their return value whether they could read their source.
 */
#include "fuzz/fuzz_corpus.h"

#include <windows.h>

#include "base/file/file_util.h"

namespace fuzz {
namespace {

// Seeds larger than this are of no use to the mutator.
constexpr int64_t kMaxSeedBytes = 256 * 1024;

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool AddFolder(const std::wstring& folder, const std::wstring& extension,
               std::vector<std::string>& seeds) {
  WIN32_FIND_DATAW data;
  // The pattern \* matches every entry, so the extension filter is applied by hand below.
  // Subfolders pass whatever their name is, so the walk goes down into them.
  HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool any = false;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + L"\\" + name;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || EndsWith(name, extension))
      any |= AddSeedFiles(path, extension, seeds);
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  // True only if at least one seed somewhere below the folder was read; an empty folder gives
  // false.
  return any;
}

}  // namespace

bool AddSeedFiles(const std::wstring& path, const std::wstring& extension,
                  std::vector<std::string>& seeds) {
  if (IsFolder(path)) return AddFolder(path, extension, seeds);
  std::string bytes;
  // A file over 256 KiB is skipped and counts as unread, the same as a read failure.
  if (velt::GetFileSize(path) > kMaxSeedBytes || !velt::ReadWholeFile(path, bytes)) return false;
  seeds.push_back(bytes);
  return true;
}

bool AddSeedLines(const std::wstring& path, std::vector<std::string>& seeds) {
  std::string bytes;
  if (!velt::ReadWholeFile(path, bytes)) return false;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    // Dropping the CR of a CRLF ending gives the same seeds from a file with either line ending.
    // For example, "a\r\n\r\nb" yields "a" and "b", and the blank middle line is skipped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) seeds.push_back(line);
    // The new start passes the newline. After the last line it lands at or past the end, which
    // stops the loop.
    start = end + 1;
  }
  return true;
}

}  // namespace fuzz
