#include "app/utils/zip_writer.h"

#include <windows.h>

#include <algorithm>

// zip.h first: it brings the zlib macros that iowin32.h uses.
#include <zip.h>
#include <iowin32.h>

#include "base/file/file_util.h"

namespace {

// The member's time stamp: the local time of packing, as ZIP stores it.
zip_fileinfo NowAsZipInfo() {
  SYSTEMTIME now = {};
  ::GetLocalTime(&now);
  zip_fileinfo info = {};
  info.tmz_date.tm_sec = now.wSecond;
  info.tmz_date.tm_min = now.wMinute;
  info.tmz_date.tm_hour = now.wHour;
  info.tmz_date.tm_mday = now.wDay;
  info.tmz_date.tm_mon = now.wMonth - 1;
  info.tmz_date.tm_year = now.wYear;
  return info;
}

}  // namespace

ZipWriter::~ZipWriter() {
  Close();
}

bool ZipWriter::Create(const std::wstring& path) {
  Close();
  zlib_filefunc64_def functions = {};
  fill_win32_filefunc64W(&functions);
  zip_ = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
  return zip_ != nullptr;
}

int ZipWriter::AddFile(const std::wstring& source, const std::string& name) {
  if (!zip_)
    return ZIP_PARAMERROR;
  std::string bytes;
  if (!velt::ReadWholeFile(source, bytes))
    return ZIP_ERRNO;
  const zip_fileinfo info = NowAsZipInfo();
  int result = zipOpenNewFileInZip64(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, Z_DEFAULT_COMPRESSION, bytes.size() >= 0xFFFFFFFFu);
  if (result != ZIP_OK)
    return result;
  // One write call takes at most 4 GiB - 1; logs are far below, but keep the loop honest.
  size_t offset = 0;
  while (result == ZIP_OK && offset < bytes.size()) {
    const size_t chunk = std::min<size_t>(bytes.size() - offset, 1u << 30);
    result = zipWriteInFileInZip(zip_, bytes.data() + offset, static_cast<unsigned>(chunk));
    offset += chunk;
  }
  const int closed = zipCloseFileInZip(zip_);
  return result != ZIP_OK ? result : closed;
}

bool ZipWriter::Close() {
  if (!zip_)
    return false;
  const int result = zipClose(zip_, nullptr);
  zip_ = nullptr;
  return result == ZIP_OK;
}
