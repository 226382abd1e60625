/*
 * Keeps a JSON array of crash-dump file names in the user-data "dumplist" file. Each operation
 * reads the whole file, changes the array and rewrites it in styled form. Only bare file names are
 * stored. NewestDumpPath joins the last entry to the user-data folder, and only after
 * IsPlainFileName accepts it.
 */
#include "app/utils/dump_list.h"

#include "app/utils/app_util.h"
#include "app/utils/json_reader.h"
#include "app/utils/plain_file_name.h"
#include "base/file/file_util.h"
#include "base/util/string_util.h"

namespace {

std::wstring ListPath() {
  return GetUserFilePath(kUserFileDumpList);
}

std::string FileNameUtf8(const std::wstring& path) {
  std::wstring name;
  // When no name can be extracted, the whole path is stored.
  if (!velt::ExtractFileName(path, name))
    name = path;
  return velt::UTF16ToUTF8(name);
}

bool Write(const Json::Value& list) {
  return velt::WriteWholeFile(ListPath(), list.toStyledString()) >= 0;
}

}  // namespace

bool DumpList::Read(Json::Value& list) {
  std::string text;
  // A missing or unreadable file counts as an empty list: true, with list left as it was (null
  // from the callers).
  if (!velt::ReadWholeFile(ListPath(), text))
    return true;
  // A file that is not a JSON array is deleted, so the next Append starts a fresh list.
  if (!ReadJson(text, list) || !list.isArray()) {
    velt::RemoveFile(ListPath());
    list = Json::Value();
    return false;
  }
  return true;
}

bool DumpList::Append(const std::vector<std::wstring>& dump_paths) {
  Json::Value list;
  if (!Read(list))
    list = Json::Value();  // Read deleted the damaged file; start a fresh list
  // A null list, from a missing file, becomes an empty array before appending.
  if (list.isNull())
    list = Json::Value(Json::arrayValue);
  for (const std::wstring& path : dump_paths)
    list.append(FileNameUtf8(path));
  return Write(list);
}

bool DumpList::Remove(const std::wstring& dump_path) {
  Json::Value list;
  if (!Read(list) || !list.isArray() || list.empty())
    return false;
  const Json::Value name(FileNameUtf8(dump_path));
  // Only the first equal entry is removed; duplicates stay. The list is rewritten even when
  // nothing matched.
  for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
    if (list[i] == name) {
      Json::Value removed;
      list.removeIndex(i, &removed);
      break;
    }
  }
  return Write(list);
}

std::wstring DumpList::NewestDumpPath() {
  Json::Value list;
  if (!Read(list) || !list.isArray() || list.empty())
    return std::wstring();
  // Append adds to the end, so the last entry is the newest.
  const Json::Value& newest = list[list.size() - 1];
  // A non-string entry, or one IsPlainFileName rejects, gives an empty path.
  if (!newest.isString() || !IsPlainFileName(newest.asString()))
    return std::wstring();
  return GetUserDataDir() + L"\\" + velt::UTF8ToUTF16(newest.asString());
}
