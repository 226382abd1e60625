/*
 * Turns a page's feedback request into an upload of a zipped log archive, followed by a report of
 * how the upload went. StartFeedback checks the request and builds a FeedBackParam record on the
 * calling thread, then posts UploadFeedback with a copy of it. UploadFeedback picks the newest
 * listed dump, packs and reads the archive, and sends it with the page's token. ReportFeedback
 * runs when the upload finishes and sends a POST with no body carrying ret 1 or 0.
 * OnFeedbackReported then drops the dump from the dump list only when both calls succeeded. Each
 * stage captures the record by value in its completion lambda, so the stages share no state.
 */
#include "app/utils/feedback_upload.h"

#include "app/service/http_call.h"
#include "app/service/pemo_service.h"
#include "app/utils/app_util.h"
#include "app/utils/dump_list.h"
#include "app/utils/log_util.h"
#include "app/utils/plain_file_name.h"
#include "app/utils/server_conf.h"
#include "app/utils/url_escape.h"
#include "base/file/file_util.h"
#include "base/log/log.h"
#include "base/util/string_util.h"
#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"

namespace {

// Used for both the upload request and the report request, so each may take up to 30 seconds.
constexpr int kFeedbackTimeoutMs = 30000;

// A member the page leaves out (or sends as null) reads as the empty text or 0; one of another
// kind fails the request.
bool GetString(const Json::Value& params, const char* key, std::string& value) {
  // Looking up a key on a const Json::Value gives a null value for a missing key instead of
  // inserting one, so a missing member and an explicit null take the same branch.
  const Json::Value& member = params[key];
  if (member.isNull()) {
    value.clear();
    return true;
  }
  if (!member.isString())
    return false;
  value = member.asString();
  return true;
}

// isInt() accepts only values that fit a 32-bit int, so a number such as 3000000000 fails the
// whole request instead of being cut short.
bool GetInt(const Json::Value& params, const char* key, int32_t& value) {
  const Json::Value& member = params[key];
  if (member.isNull()) {
    value = 0;
    return true;
  }
  if (!member.isInt())
    return false;
  value = member.asInt();
  return true;
}

// Deletes an older archive so that a failed packing can never send it.
bool ClearArchive(const std::wstring& archive) {
  velt::RemoveFile(archive);
  // Success is judged by the file being gone afterwards, not by what RemoveFile returns, so a name
  // that never existed also counts as cleared.
  return ::GetFileAttributesW(archive.c_str()) == INVALID_FILE_ATTRIBUTES;
}

}  // namespace

bool MakeFeedBackParam(const Json::Value& params, const std::string& upload_host,
                       orbanel_util::FeedBackParam& record) {
  // Looking up a key on a const Json::Value expects an object or null, so arrays, strings and
  // numbers are turned away before any lookup.
  if (!params.isObject())
    return false;
  std::string bucket, object;
  // Evaluation stops at the first member of the wrong type, so record may already be partly filled
  // when false comes back.
  if (!GetString(params, "b", bucket) || !GetString(params, "f", object) ||
      !GetString(params, "k", record.token) || !GetString(params, "s", record.report_base) ||
      !GetInt(params, "id", record.id) || !GetInt(params, "cid", record.cid) ||
      !GetInt(params, "sid", record.sid)) {
    return false;
  }
  // "b" names the bucket in the upload address and "f" a file of ours: both must be there.
  if (bucket.empty() || !IsPlainFileName(object))
    return false;
  // Each part is escaped once and reused in both addresses; the unescaped object name is kept for
  // the archive file name and for the report.
  const std::string bucket_part = EscapeUrlComponent(bucket);
  const std::string object_part = EscapeUrlComponent(object);
  record.object_name = velt::UTF8ToUTF16(object);
  // Cleared here so that UploadFeedback always looks up the newest dump itself.
  record.dump_path.clear();
  std::string storage;
  ServerConf::GetInstance()->GetObjectStorageAddress(storage);
  record.object_address = storage + "/" + bucket_part + "/" + object_part;
  // For b "fb" and f "u1" this gives "<upload host>/fb/u1?version=1.0"; object_address above is
  // built from the storage address instead and plays no part in the upload.
  record.upload_address = upload_host + "/" +
                          velt::StringPrintf("%s/%s?version=1.0", bucket_part.c_str(),
                                             object_part.c_str());
  return true;
}

bool StartFeedback(const Json::Value& params) {
  std::string host;
  // The upload host is read here, on the calling thread, and fixed in the record before the task
  // is posted.
  if (!PemoService::GetInstance()->GetUploadHost(host)) {
    VLOG(LV_ERR, "Get upload host empty");
    return false;
  }
  orbanel_util::FeedBackParam record;
  if (!MakeFeedBackParam(params, host, record)) {
    VLOG(LV_ERR, "Feedback params error");
    return false;
  }
  // The record is bound by value, so the file thread works on its own copy; the result tells only
  // whether the task could be posted, not whether the upload worked.
  return CefPostTask(TID_FILE_BACKGROUND, base::Bind(&UploadFeedback, record));
}

void UploadFeedback(const orbanel_util::FeedBackParam& given) {
  // Copied because dump_path may be filled in below and the copy is later captured by the
  // completion lambda.
  orbanel_util::FeedBackParam record = given;
  if (record.dump_path.empty())
    record.dump_path = DumpList::NewestDumpPath();
  const std::wstring archive =
      velt::StringPrintfW(L"%s\\%s.zip", GetUserDataDir().c_str(), record.object_name.c_str());
  // Clearing comes first so that a packing failure can never leave an old zip of the same name to
  // be read below.
  if (!ClearArchive(archive) || !PackLogs(archive, record.dump_path)) {
    VLOG(LV_ERR, "Feedback pack error.");
    return;
  }
  std::string bytes;
  // The whole archive is held in memory as the request body.
  if (velt::GetFileSize(archive) < 0 || !velt::ReadWholeFile(archive, bytes)) {
    VLOG(LV_ERR, "Feedback read file error.");
    return;
  }
  HttpCall call;
  // Joined with '&' because upload_address already ends in the "?version=1.0" query.
  call.url = record.upload_address + "&offset=0&complete=true";
  call.headers = {{"x-pemo-token", record.token}, {"Expect", ""}};
  call.timeout_ms = kFeedbackTimeoutMs;
  // The lambda holds its own copy of the record, since this function returns before the upload
  // completes.
  StartHttpTextRequest(call, bytes, [record](bool ok, int status, const std::string& body) {
    ReportFeedback(record, ok, status, body);
  });
}

std::string FeedbackReportUrl(const orbanel_util::FeedBackParam& record, int ret) {
  // object_name is turned back into UTF-8 and escaped again; the three numbers are printed as
  // signed decimals.
  const std::string object = EscapeUrlComponent(velt::UTF16ToUTF8(record.object_name));
  return velt::StringPrintf("%s/api/log/up/pc?f=%s&id=%d&cid=%d&sid=%d&ret=%d",
                            record.report_base.c_str(), object.c_str(), record.id, record.cid,
                            record.sid, ret);
}

void ReportFeedback(const orbanel_util::FeedBackParam& record, bool ok, int status,
                    const std::string& body) {
  // A transport success with any other status, such as 204 or 500, still counts as a failed upload
  // and is reported as ret=0; the reply body is not looked at.
  const bool uploaded = ok && status == 200;
  HttpCall call;
  call.url = FeedbackReportUrl(record, uploaded ? 1 : 0);
  call.post = true;
  call.timeout_ms = kFeedbackTimeoutMs;
  // The report is sent even after a failed upload; uploaded travels along in the lambda so the
  // final step can tell the two outcomes apart.
  StartHttpTextRequest(call, std::string(),
                       [record, uploaded](bool report_ok, int report_status, const std::string& reply) {
                         OnFeedbackReported(record, uploaded, report_ok, report_status, reply);
                       });
}

void OnFeedbackReported(const orbanel_util::FeedBackParam& record, bool uploaded, bool ok,
                        int status, const std::string& body) {
  VLOG(LV_APP, "Feedback complete (%d) ", status);
  // All four must hold: the upload succeeded, the report got through, it was answered 200, and a
  // dump was packed. Remove matches by file name only.
  if (uploaded && ok && status == 200 && !record.dump_path.empty())
    DumpList::Remove(record.dump_path);
}
