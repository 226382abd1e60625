#ifndef APP_UTILS_FEEDBACK_UPLOAD_H_
#define APP_UTILS_FEEDBACK_UPLOAD_H_

#include <json/json.h>

#include <stdint.h>

#include <string>

// Feedback for support: the page names an object in the object storage; the client packs its
// logs and the newest crash dump into "<user data>\<object>.zip", uploads it with the page's
// token and then reports the outcome to the page's server. A crash dump leaves the dump list
// only when both the upload and the report succeeded.
//
// Packing and upload run on the engine's file thread, the report and its completion on the HTTP
// library's threads; each step works on its own copy of the record.

namespace orbanel_util {

struct FeedBackParam {
  std::wstring object_name;     // the page's "f", a plain file name
  std::wstring dump_path;       // filled by UploadFeedback; empty: no dump
  std::string object_address;   // where the object will be kept; not used by the upload
  std::string upload_address;   // "<upload host>/<b>/<f>?version=1.0", both escaped
  std::string token;            // the page's "k"
  std::string report_base;      // the page's "s"
  int32_t id = 0;
  int32_t cid = 0;
  int32_t sid = 0;
};

}  // namespace orbanel_util

// Builds the record from the bridge request's "params" ("b", "f", "k", "s" strings; "id", "cid",
// "sid" ints) and the upload host. A member left out (or null) reads as the empty text or 0. False
// when a member is of another type, "b" is empty, or "f" is not a plain file name (it names a
// file of ours).
bool MakeFeedBackParam(const Json::Value& params, const std::string& upload_host,
                       orbanel_util::FeedBackParam& record);

// The bridge request: takes the current upload host (none: logs "Get upload host empty" and
// fails), builds the record and posts UploadFeedback to the engine's file thread. UI thread.
bool StartFeedback(const Json::Value& params);

// Packs and uploads (engine file thread). Any older archive of the same name is deleted first;
// when that or the packing fails, nothing is uploaded or reported.
void UploadFeedback(const orbanel_util::FeedBackParam& record);

// Completion of the upload: reports it (ret=1 only for ok with status 200) to
// "<s>/api/log/up/pc?f=..&id=..&cid=..&sid=..&ret=..".
void ReportFeedback(const orbanel_util::FeedBackParam& record, bool ok, int status,
                    const std::string& body);

// Completion of the report: with |uploaded| and a report answered 200, the record's dump leaves
// the dump list (the dump file stays).
void OnFeedbackReported(const orbanel_util::FeedBackParam& record, bool uploaded, bool ok,
                        int status, const std::string& body);

// The report address for |record| and |ret|.
std::string FeedbackReportUrl(const orbanel_util::FeedBackParam& record, int ret);

#endif  // APP_UTILS_FEEDBACK_UPLOAD_H_
