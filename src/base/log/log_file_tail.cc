// Trimming a log file to its tail.
#include <algorithm>
#include <vector>

#include "base/file/file_util.h"
#include "base/log/log.h"
#include "base/win/scoped_handle.h"

namespace velt {
namespace {

constexpr DWORD kCopyChunk = 64 * 1024;
// How long a trim waits for other processes' appends to end. Past it the file
// is held by something else that writes to it, and it stays as it is.
constexpr ULONGLONG kTrimWaitMs = 250;

// Opens the file for the trim with write sharing refused: the lock that the
// loggers' appends take too (see OpenForAppend in log.cc), so that no process
// appends from the first byte moved to the cut; their lines wait meanwhile.
// Readers keep their handles, with or without delete sharing, since the file
// is cut where it is: never deleted, renamed or replaced.
ScopedHandle OpenForTrim(const wchar_t* path) {
  const ULONGLONG start = ::GetTickCount64();
  for (;;) {
    ScopedHandle file(::CreateFileW(path, GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.IsValid() || ::GetLastError() != ERROR_SHARING_VIOLATION ||
        ::GetTickCount64() - start > kTrimWaitMs)
      return file;
    ::Sleep(1);
  }
}

bool Seek(HANDLE file, int64_t offset) {
  LARGE_INTEGER position;
  position.QuadPart = offset;
  return ::SetFilePointerEx(file, position, nullptr, FILE_BEGIN) != 0;
}

bool ReadExactly(HANDLE file, char* data, DWORD size) {
  while (size > 0) {
    DWORD read = 0;
    if (!::ReadFile(file, data, size, &read, nullptr) || read == 0) return false;
    data += read;
    size -= read;
  }
  return true;
}

bool WriteExactly(HANDLE file, const char* data, DWORD size) {
  while (size > 0) {
    DWORD written = 0;
    if (!::WriteFile(file, data, size, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

// Moves the `length` bytes at `from` to the start of the file, front to back
// (the source always lies ahead of what is written, so nothing is read after
// it was overwritten).
bool MoveToStart(HANDLE file, int64_t from, int64_t length) {
  std::vector<char> chunk(kCopyChunk);
  for (int64_t done = 0; done < length;) {
    const DWORD size = static_cast<DWORD>(std::min<int64_t>(kCopyChunk, length - done));
    if (!Seek(file, from + done) || !ReadExactly(file, chunk.data(), size)) return false;
    if (!Seek(file, done) || !WriteExactly(file, chunk.data(), size)) return false;
    done += size;
  }
  return true;
}

}  // namespace

void KeepFileTail(const wchar_t* path, int64_t limit, int64_t keep) {
  if (!path || keep < 0) return;
  // Most starts find the file below its limit: they need not take the lock.
  const int64_t listed = GetFileSize(path);
  if (listed < 0 || listed < limit) return;
  ScopedHandle file(OpenForTrim(path));
  if (!file.IsValid()) return;
  LARGE_INTEGER size = {};
  if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart < limit || keep > size.QuadPart)
    return;
  const int64_t cut = size.QuadPart - keep;
  if (cut > 0 && !MoveToStart(file.Get(), cut, keep)) return;
  if (!Seek(file.Get(), keep) || !::SetEndOfFile(file.Get())) return;
  file.Reset();
  // Where earlier versions put the tail aside; a trim leaves no such copy.
  ::DeleteFileW((std::wstring(path) + L".old").c_str());
}

void ShrinkLogFile(const wchar_t* path, int64_t limit, int64_t keep) {
  if (!path) return;
  Log_Impl::GetInstance();
  KeepFileTail(path, limit, keep);
}

}  // namespace velt
