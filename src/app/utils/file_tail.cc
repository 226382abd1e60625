/*
 * Shrinks a growing file to its last bytes by copying that tail into a sibling file and swapping
 * the copy in. The inner block closes both scoped handles before the delete and move, because
 * Windows will not delete or rename a file that is still open.
 */
#include "app/utils/file_tail.h"

#include <windows.h>

#include <memory>
#include <type_traits>

namespace {

struct FileCloser {
  void operator()(HANDLE file) const { ::CloseHandle(file); }
};
using ScopedFile = std::unique_ptr<std::remove_pointer_t<HANDLE>, FileCloser>;

ScopedFile OpenFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition) {
  HANDLE file = ::CreateFileW(path.c_str(), access, share, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileW reports failure with INVALID_HANDLE_VALUE, not null; mapping it to null lets the
  // unique_ptr's bool test and its deleter work.
  return ScopedFile(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

// Copies everything from the current position of |from| to its end into |to|.
bool CopyRest(HANDLE from, HANDLE to) {
  // Reads in 12 KiB chunks; a successful read of 0 bytes marks the end of the file.
  char buffer[0x3000];
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(from, buffer, sizeof(buffer), &read, nullptr))
      return false;
    if (read == 0)
      return true;
    DWORD written = 0;
    if (!::WriteFile(to, buffer, read, &written, nullptr) || written != read)
      return false;
  }
}

}  // namespace

void TrimFileToTail(const std::wstring& path, int64_t limit, int64_t keep) {
  const std::wstring backup_path = path + L".old";
  bool copied = false;
  {
    // Sharing both read and write lets the trim run while another writer still has the log open.
    ScopedFile source = OpenFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 OPEN_EXISTING);
    if (!source)
      return;
    LARGE_INTEGER size = {};
    if (!::GetFileSizeEx(source.get(), &size) || size.QuadPart < limit)
      return;
    LARGE_INTEGER offset = {};
    // A keep of 1000 seeks to 1000 bytes before the end; a keep larger than the file would seek
    // before the start, so SetFilePointerEx fails and the file stays whole.
    offset.QuadPart = -keep;
    if (keep < 0 || !::SetFilePointerEx(source.get(), offset, nullptr, FILE_END))
      return;
    ScopedFile backup = OpenFile(backup_path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    if (!backup)
      return;
    copied = CopyRest(source.get(), backup.get());
  }
  // A short copy must not replace the log: the tail would be silently lost.
  if (copied && ::DeleteFileW(path.c_str()))
    ::MoveFileW(backup_path.c_str(), path.c_str());
  else
    ::DeleteFileW(backup_path.c_str());
}
