// Folder trees and whole-file reads and writes.
#include <io.h>
#include <share.h>

#include <algorithm>
#include <new>
#include <stdexcept>

#include "base/file/file_util.h"
#include "base/win/scoped_handle.h"

namespace velt {
namespace {

// A missing path or unreadable attributes also give false.
bool IsDirectory(const std::wstring& path) {
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The test is size >= this limit, so 0xFFFFFFFF bytes and anything larger are refused.
constexpr int64_t kMaxWholeFile = 0xFFFFFFFFLL;  // 4 GiB and more is refused
constexpr size_t kReadChunk = 64 * 1024;

bool ReadOpenFile(FILE* file, std::string& bytes) {
  // Size from the open stream, not the directory entry, which can lag
  // behind a file that is being written.
  int64_t size = _filelengthi64(_fileno(file));
  if (size < 0 || size >= kMaxWholeFile) return false;
  std::string data(static_cast<size_t>(size), '\0');
  // A short read means the file shrank or failed, and the function returns false.
  size_t read = size ? fread(&data[0], 1, data.size(), file) : 0;
  if (read != data.size()) return false;
  // A file still growing: take what arrived after it was sized as well.
  char chunk[kReadChunk];
  size_t more;
  // Reads until fread returns 0; ferror below tells end of file from a read error.
  while ((more = fread(chunk, 1, sizeof(chunk), file)) > 0) {
    if (static_cast<int64_t>(data.size() + more) >= kMaxWholeFile) return false;
    data.append(chunk, more);
  }
  if (ferror(file)) return false;
  // The result is swapped in only on success, so `bytes` keeps its old content on every failure.
  bytes.swap(data);
  return true;
}

}  // namespace

bool CreateDirectoryTree(const wchar_t* path) {
  if (!path) return false;
  std::wstring full_path(path);
  if (IsDirectory(full_path)) return true;

  std::vector<std::wstring> prefixes;
  SplitPathComponents(full_path, prefixes);
  if (prefixes.empty()) return false;
  // Each entry becomes the running prefix: "C:\", "a\", "b\" turns into "C:\", "C:\a\", "C:\a\b\",
  // so ancestors are created first.
  for (size_t i = 1; i < prefixes.size(); ++i) prefixes[i] = prefixes[i - 1] + prefixes[i];

  for (const std::wstring& prefix : prefixes) {
    if (IsDirectory(prefix)) continue;
    if (!::CreateDirectoryW(prefix.c_str(), nullptr)) {
      // A folder created by someone else meanwhile is accepted, but a file with that name is not.
      if (::GetLastError() != ERROR_ALREADY_EXISTS) return false;
      if (!IsDirectory(prefix)) return false;
    }
  }
  return true;
}

bool RemoveFile(const std::wstring& path) { return ::DeleteFileW(path.c_str()) != FALSE; }

int64_t GetFileSize(const std::wstring& path) {
  WIN32_FIND_DATAW data;
  ScopedFindHandle find(::FindFirstFileW(path.c_str(), &data));
  if (!find.IsValid()) return -1;
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

int64_t WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return -1;
  size_t offset = 0;
  while (offset < bytes.size()) {
    // Chunks are capped at 1 GiB so each length fits a DWORD. A write reporting 0 bytes counts as
    // failure, so the loop cannot spin.
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - offset, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file.Get(), bytes.data() + offset, chunk, &written, nullptr) || written == 0)
      return -1;
    offset += written;
  }
  return static_cast<int64_t>(offset);
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
  // _SH_DENYNO lets other processes keep writing while this reads; ReadOpenFile also takes bytes
  // appended after sizing.
  ScopedFilePtr file(_wfsopen(path.c_str(), L"rb", _SH_DENYNO));
  if (!file) return false;
  // Allocation failures from sizing or growing the string become a false result instead of an
  // exception.
  try {
    return ReadOpenFile(file.get(), bytes);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

}  // namespace velt
