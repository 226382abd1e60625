// Trimming a log file to its tail.
#include <share.h>
#include <stdio.h>

#include "base/file/file_util.h"
#include "base/log/log.h"

namespace velt {
namespace {

constexpr size_t kCopyChunk = 0x3000;

// Copies the last `keep` bytes of `path` to `copy_path`. Binary streams and
// 64-bit offsets: the tail is byte for byte the file's tail, whatever it
// holds and however large the file is. False when nothing should change.
bool CopyTail(const wchar_t* path, const std::wstring& copy_path, int64_t limit, int64_t keep) {
  ScopedFilePtr source(_wfsopen(path, L"rb", _SH_DENYNO));
  if (!source) return false;
  if (_fseeki64(source.get(), 0, SEEK_END) != 0) return false;
  const int64_t size = _ftelli64(source.get());
  if (size < 0 || size < limit) return false;
  if (keep > size || _fseeki64(source.get(), -keep, SEEK_END) != 0) return false;

  ScopedFilePtr target(_wfopen(copy_path.c_str(), L"wb"));
  if (!target) return false;
  char chunk[kCopyChunk];
  bool ok = true;
  size_t read;
  while ((read = fread(chunk, 1, sizeof(chunk), source.get())) > 0) {
    if (fwrite(chunk, 1, read, target.get()) != read) {
      ok = false;
      break;
    }
  }
  if (ferror(source.get())) ok = false;
  if (fclose(target.release()) != 0) ok = false;
  // A short copy must never replace the file: keep the file as it was.
  if (!ok) ::DeleteFileW(copy_path.c_str());
  return ok;
}

}  // namespace

void KeepFileTail(const wchar_t* path, int64_t limit, int64_t keep) {
  if (!path || keep < 0) return;
  const std::wstring copy_path = std::wstring(path) + L".old";
  if (!CopyTail(path, copy_path, limit, keep)) return;
  // One step, so that the log is always either the old file or its tail (a
  // delete and a rename would strand the tail when a reader holds the file
  // open with delete sharing). When the file cannot be replaced it stays.
  if (!::MoveFileExW(copy_path.c_str(), path, MOVEFILE_REPLACE_EXISTING))
    ::DeleteFileW(copy_path.c_str());
}

void ShrinkLogFile(const wchar_t* path, int64_t limit, int64_t keep) {
  if (!path) return;
  Log_Impl::GetInstance();
  KeepFileTail(path, limit, keep);
}

}  // namespace velt
