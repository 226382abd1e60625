/*
 * Builds the support archive: SourcesInMemberOrder fixes which files go in and in what order,
 * AddCopy copies each source to its ".bk" twin and adds that copy, and PackLogs closes the archive
 * and then removes every twin.
 */
#include "app/utils/log_util.h"

#include <windows.h>

#include <vector>

#include "app/utils/app_util.h"
#include "app/utils/dump_list.h"
#include "app/utils/zip_writer.h"
#include "base/file/file_util.h"
#include "base/log/log.h"
#include "base/util/string_util.h"

namespace {

struct PackSource {
  std::wstring path;
  const char* error_format;  // logged with the writer's result when the member is not added
};

// Copies |source| to |copy| (overwriting); paths of MAX_PATH or more are not copied.
void CopyForPacking(const std::wstring& source, const std::wstring& copy) {
  // Only paths shorter than MAX_PATH are handed to CopyFileW; otherwise no copy is made for that
  // source.
  if (source.size() < MAX_PATH && copy.size() < MAX_PATH)
    ::CopyFileW(source.c_str(), copy.c_str(), FALSE);
}

std::vector<PackSource> SourcesInMemberOrder(const std::wstring& dump_path) {
  std::vector<PackSource> sources = {
      {GetUserFilePath(kUserFileWebLog), "Zip web log error (%d) "},
      {GetUserFilePath(kUserFileClientLog), "Zip client log error (%d) "},
      {GetUserFilePath(kUserFileHttpLog), "Zip http log error (%d) "},
      {GetUserFilePath(kUserFileVoipLog), "Zip voip log error (%d) "},
  };
  // The dump is appended after the four logs, so its member always comes last.
  if (!dump_path.empty())
    sources.push_back({dump_path, "Zip dump error (%d) "});
  return sources;
}

void AddCopy(ZipWriter& zip, const PackSource& source) {
  const std::wstring copy = source.path + L".bk";
  CopyForPacking(source.path, copy);
  std::wstring name;
  // The member name is the copy's own file name, so a log packs as, for example, "web_log.txt.bk".
  velt::ExtractFileName(copy, name);
  const int result = zip.AddFile(copy, velt::UTF16ToUTF8(name));
  if (result != 0)
    VLOG(LV_ERR, source.error_format, result);
}

}  // namespace

bool PackLogs(const std::wstring& archive_path, const std::wstring& dump_path) {
  ZipWriter zip;
  if (!zip.Create(archive_path)) {
    VLOGW(LV_ERR, L"Zip create error: %s", archive_path.c_str());
    return false;
  }
  const std::vector<PackSource> sources = SourcesInMemberOrder(dump_path);
  for (const PackSource& source : sources)
    AddCopy(zip, source);
  const bool closed = zip.Close();
  // The twins are removed only after Close has finished the archive, and whether or not Close
  // succeeded.
  for (const PackSource& source : sources)
    velt::RemoveFile(source.path + L".bk");
  return closed;
}

void PackLogsToLocalZip(const std::function<void(bool, const std::wstring&)>& done) {
  const std::wstring archive = GetUserDataDir() + L"\\tessaly_logs.zip";
  // The previous archive is removed first, so no older archive is left at this path when packing
  // fails.
  velt::RemoveFile(archive);
  PackLogs(archive, DumpList::NewestDumpPath());
  if (done)
    done(true, archive);
}
