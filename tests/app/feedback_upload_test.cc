// Feedback: the page's request, the packed archive, the upload, the report and the dump list.
#include "app/utils/feedback_upload.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/service/pemo_service.h"
#include "app/utils/dump_list.h"
#include "app_test_util.h"
#include "base/file/file_util.h"
#include "base/win/scoped_handle.h"
#include "engine_test_util.h"
#include "feedback_test_util.h"
#include "recording_http_library.h"
#include "zip_test_util.h"

namespace {

// The same params feed the record tests and the fixture, so the expected upload and report
// addresses agree.
Json::Value PageParams() {
  return app_test::FeedbackPageParams("http://report.test");
}

TEST(FeedBackParamTest, RecordFromThePage) {
  orbanel_util::FeedBackParam record;
  // The upload address is built from the given host, then b escaped (its slash becomes %2F), then
  // f, then a fixed version query.
  ASSERT_TRUE(MakeFeedBackParam(PageParams(), "http://up.test", record));
  EXPECT_EQ(L"fb_1702", record.object_name);
  // The page gives no dump path; OutcomeTable sets one on the record by hand.
  EXPECT_EQ(L"", record.dump_path);
  EXPECT_EQ("http://up.test/logs%2Fpc/fb_1702?version=1.0", record.upload_address);
  EXPECT_EQ("token-123", record.token);
  EXPECT_EQ("http://report.test", record.report_base);
  EXPECT_EQ(11, record.id);
  EXPECT_EQ(22, record.cid);
  EXPECT_EQ(-3, record.sid);
  // The report URL is the report base plus a fixed path. It carries f, id, cid and sid, and the
  // second argument as ret.
  EXPECT_EQ("http://report.test/api/log/up/pc?f=fb_1702&id=11&cid=22&sid=-3&ret=1",
            FeedbackReportUrl(record, 1));
}

// The page may leave out the token, the report address and the numbers (or send them as null):
// they read as the empty text and 0, as every member of a page request does.
TEST(FeedBackParamTest, MembersLeftOutReadAsEmptyOrZero) {
  for (const bool as_null : {false, true}) {
    SCOPED_TRACE(as_null ? "null" : "left out");
    Json::Value params = PageParams();
    for (const char* key : {"k", "s", "id", "cid", "sid"}) {
      if (as_null)
        params[key] = Json::Value();
      else
        params.removeMember(key);
    }
    orbanel_util::FeedBackParam record;
    // The record is preset to non-zero numbers and a token, to show that MakeFeedBackParam
    // overwrites them rather than keeping them.
    record.id = record.cid = record.sid = 9;
    record.token = "old";
    ASSERT_TRUE(MakeFeedBackParam(params, "http://up.test", record));
    EXPECT_EQ("http://up.test/logs%2Fpc/fb_1702?version=1.0", record.upload_address);
    EXPECT_EQ("", record.token);
    EXPECT_EQ("", record.report_base);
    EXPECT_EQ(0, record.id);
    EXPECT_EQ(0, record.cid);
    EXPECT_EQ(0, record.sid);
  }
}

// "f" names a file in the user-data folder: only a plain file name is taken; "b" goes into the
// address escaped; a member of the wrong type fails the request.
TEST(FeedBackParamTest, RefusedParams) {
  const struct {
    const char* key;
    Json::Value value;
  } cases[] = {
      {"f", "..\\..\\tessaly_log.txt"}, {"f", "../x.zip"}, {"f", "C:\\x.zip"}, {"f", ""},
      {"f", std::string(200, 'a')},     {"f", 5},          {"b", Json::Value()}, {"b", ""}, {"k", 1},
      {"s", Json::Value(Json::arrayValue)}, {"id", "11"},  {"cid", 1.5},         {"sid", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value.toStyledString());
    Json::Value params = PageParams();
    // A null case value stands for leaving the key out, so the b case tests a missing b, not b set
    // to null.
    if (c.value.isNull())
      params.removeMember(c.key);
    else
      params[c.key] = c.value;
    orbanel_util::FeedBackParam record;
    EXPECT_FALSE(MakeFeedBackParam(params, "http://up.test", record));
  }
  orbanel_util::FeedBackParam record;
  // A params value that is not an object fails as well.
  EXPECT_FALSE(MakeFeedBackParam(Json::Value("x"), "http://up.test", record));
}

class FeedbackTest : public app_test::EngineTest {
 protected:
  void SetUp() override {
    app_test::EngineTest::SetUp();
    // The logs and the listed dump are written only after the engine is up. record_ is built from
    // the same page params the tests use.
    ASSERT_TRUE(app_test::WriteLogsAndListedDump(data_.user_data()));
    ASSERT_TRUE(MakeFeedBackParam(PageParams(), "http://up.test", record_));
  }

  std::wstring UserFile(const std::wstring& name) const { return data_.user_data() + L"\\" + name; }

  size_t ListedDumps() {
    Json::Value list;
    // A missing list reads as null, and a null value's size is 0, so it counts as no listed dumps.
    DumpList::Read(list);
    return list.size();
  }

  app_test::ScopedLocalAppData data_;
  app_test::RecordingHttpLibrary http_;
  orbanel_util::FeedBackParam record_;
};

TEST_F(FeedbackTest, UploadThenReportThenTheDumpLeavesTheList) {
  // The service is given an upload hosts reply directly; the upload below goes to the host that
  // reply names.
  PemoService::GetInstance()->OnUploadHostsReply(true, 200, "{\"upload\": [\"http://up.test\"]}");
  ASSERT_TRUE(StartFeedback(PageParams()));
  ASSERT_TRUE(http_.WaitForStarted(1));

  const auto upload = http_.Get(0);
  // The upload appends offset=0 and complete=true to the record's upload address.
  EXPECT_EQ("http://up.test/logs%2Fpc/fb_1702?version=1.0&offset=0&complete=true", upload.url);
  // The upload is not a POST; the report below is.
  EXPECT_FALSE(upload.post);
  // Headers are exactly an empty Expect and the token taken from k.
  const std::map<std::string, std::string> headers = {{"Expect", ""}, {"x-pemo-token", "token-123"}};
  EXPECT_EQ(headers, upload.headers);
  EXPECT_EQ(30000, upload.timeout_ms);
  // The body is the archive, which stays in the user-data folder; no ".bk" copy is left.
  std::string archive;
  ASSERT_TRUE(velt::ReadWholeFile(UserFile(L"fb_1702.zip"), archive));
  EXPECT_EQ(archive, upload.body);
  EXPECT_EQ(app_test::FeedbackMembers(), app_test::ReadZipMembers(UserFile(L"fb_1702.zip")));
  EXPECT_FALSE(app_test::FileExists(UserFile(L"tessaly_log.txt.bk")));
  EXPECT_FALSE(app_test::FileExists(UserFile(L"20261214_101500.dmp.bk")));

  // Answering the upload with success starts the report as the second request.
  http_.Answer(0, true, 200, "{}");
  ASSERT_TRUE(http_.WaitForStarted(2));
  const auto report = http_.Get(1);
  EXPECT_EQ("http://report.test/api/log/up/pc?f=fb_1702&id=11&cid=22&sid=-3&ret=1", report.url);
  EXPECT_TRUE(report.post);
  EXPECT_EQ("", report.body);
  EXPECT_EQ(30000, report.timeout_ms);
  // The dump stays listed until the report is answered.
  EXPECT_EQ(1u, ListedDumps());
  http_.Answer(1, true, 200, "ok");
  // A successful report takes the dump off the list, but the check below shows the dump file
  // itself stays on disk.
  EXPECT_EQ(0u, ListedDumps());
  EXPECT_TRUE(app_test::FileExists(UserFile(L"20261214_101500.dmp")));
}

// The dump stays listed unless both the upload and the report succeeded; the report carries
// the upload's outcome.
TEST_F(FeedbackTest, OutcomeTable) {
  const struct {
    bool upload_ok;
    int upload_status;
    bool report_ok;
    int report_status;
    const char* ret;
    size_t listed;
  } cases[] = {
      {true, 200, true, 200, "ret=1", 0},
      {true, 500, true, 200, "ret=0", 1},
      {false, 0, true, 200, "ret=0", 1},
      {true, 200, false, 0, "ret=1", 1},
      {true, 200, true, 404, "ret=1", 1},
  };
  // All cases share one recorder, so requests accumulate and answered indexes the report each case
  // starts.
  size_t answered = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ret + std::to_string(c.upload_status) + "/" + std::to_string(c.report_status));
    // Each case rewrites the list with the one dump and points the record at it, since a fully
    // successful case empties the list.
    ASSERT_GE(velt::WriteWholeFile(UserFile(L"dumplist"), "[\"20261214_101500.dmp\"]"), 0);
    record_.dump_path = UserFile(L"20261214_101500.dmp");
    // ReportFeedback is called directly with the upload's outcome. For example, upload_ok true
    // with status 500 still reports ret=0.
    ReportFeedback(record_, c.upload_ok, c.upload_status, "");
    ASSERT_TRUE(http_.WaitForStarted(answered + 1));
    EXPECT_NE(std::string::npos, http_.Get(answered).url.find(c.ret));
    http_.Answer(answered++, c.report_ok, c.report_status, "");
    // Only an upload with ok true and status 200, followed by a report with ok true and status
    // 200, empties the list.
    EXPECT_EQ(c.listed, ListedDumps());
  }
}

// An older archive of the same name must never be uploaded in place of a new one.
TEST_F(FeedbackTest, OlderArchiveThatCannotBeReplacedStopsTheUpload) {
  const std::wstring archive = UserFile(L"fb_1702.zip");
  ASSERT_GE(velt::WriteWholeFile(archive, "an older archive"), 0);
  // The old archive is held open with read sharing only, so it can be neither deleted nor
  // overwritten.
  velt::ScopedHandle held(::CreateFileW(archive.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held.IsValid());
  UploadFeedback(record_);
  // Nothing is sent while the older archive cannot be replaced.
  EXPECT_EQ(0u, http_.started());
  held.Reset();

  // Once the handle is released, packing replaces the old text with a five-member archive and the
  // upload starts.
  UploadFeedback(record_);
  ASSERT_TRUE(http_.WaitForStarted(1));
  EXPECT_EQ(5u, app_test::ReadZipMembers(archive).size());
}

TEST_F(FeedbackTest, BadObjectNameStartsNothing) {
  PemoService::GetInstance()->OnUploadHostsReply(true, 200, "{\"upload\": [\"http://up.test\"]}");
  Json::Value params = PageParams();
  // An f containing a path separator makes StartFeedback return false before any request, even
  // though an upload host is known.
  params["f"] = "..\\web_log.txt";
  EXPECT_FALSE(StartFeedback(params));
  EXPECT_EQ(0u, http_.started());
}

}  // namespace
