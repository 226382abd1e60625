/*
 * Shared fixtures for the feedback tests. One helper fills the user-data folder with four log
 * files and one dump, and puts the dump on the dump list. Another returns the archive members that
 * packing those files is expected to give. A third builds the page's request parameters.
 * FeedbackMembers matches the files written here entry for entry, so a change to one needs the
 * same change to the other.
 */
#ifndef TESTS_APP_FEEDBACK_TEST_UTIL_H_
#define TESTS_APP_FEEDBACK_TEST_UTIL_H_

#include <json/json.h>

#include <string>
#include <utility>
#include <vector>

#include "app/utils/app_util.h"
#include "app/utils/dump_list.h"
#include "base/file/file_util.h"

namespace app_test {

using ZipMembers = std::vector<std::pair<std::string, std::string>>;

// The four logs and one listed dump in the user-data folder, and the archive members they give.
inline bool WriteLogsAndListedDump(const std::wstring& user_data) {
  GetUserDataDir();
  const std::vector<std::pair<const wchar_t*, const char*>> files = {
      {L"web_log.txt", "engine"}, {L"tessaly_log.txt", "client"},
      {L"tessaly_http_log.txt", "http"}, {L"voip.log", "voip"},
      {L"20261214_101500.dmp", "MDMP"}};
  for (const auto& file : files) {
    // Any failed write returns false before the dump is listed.
    if (velt::WriteWholeFile(user_data + L"\\" + file.first, file.second) < 0)
      return false;
  }
  // Only the dump goes on the dump list; it is passed as a full path.
  return DumpList::Append({user_data + L"\\20261214_101500.dmp"});
}

inline const ZipMembers& FeedbackMembers() {
  // Each member name is the written file's name with .bk appended, and its content is the text
  // written to that file.
  static const ZipMembers members = {
      {"web_log.txt.bk", "engine"},        {"tessaly_log.txt.bk", "client"},
      {"tessaly_http_log.txt.bk", "http"}, {"voip.log.bk", "voip"},
      {"20261214_101500.dmp.bk", "MDMP"}};
  return members;
}

// The page's "params" of a feedback request.
inline Json::Value FeedbackPageParams(const std::string& report_base) {
  Json::Value params(Json::objectValue);
  params["b"] = "logs/pc";
  params["f"] = "fb_1702";
  params["k"] = "token-123";
  params["s"] = report_base;
  params["id"] = 11;
  params["cid"] = 22;
  params["sid"] = -3;
  return params;
}

}  // namespace app_test

#endif  // TESTS_APP_FEEDBACK_TEST_UTIL_H_
