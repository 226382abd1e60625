// The services over the whole chain: the wrapper, the binding, libweft.dll and a loopback server.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/service/pemo_service.h"
#include "app/utils/dump_list.h"
#include "app/utils/feedback_upload.h"
#include "app/utils/http_library.h"
#include "app/utils/network_util.h"
#include "app_test_util.h"
#include "base/file/file_util.h"
#include "base/util/string_util.h"
#include "common/loopback_server.h"
#include "engine_test_util.h"
#include "feedback_test_util.h"
#include "zip_test_util.h"

namespace {

// Polls the condition every 20 ms. The condition is checked once more after each sleep, before the
// deadline test, so one that turns true during the last sleep is still seen. Returns false only
// when the deadline of limit_ms has passed.
bool WaitUntil(const std::function<bool()>& condition, int limit_ms = 20000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class ServicesLoopbackTest : public app_test::EngineTest {
 protected:
  // The HTTP library is loaded and initialized once for the whole suite and released after its
  // last test.
  static void SetUpTestSuite() {
    ASSERT_TRUE(http_library::LoadHttpLibrary());
    http_library::Init();
  }
  static void TearDownTestSuite() { http_library::Uninit(); }

  std::wstring UserFile(const std::wstring& name) const { return data_.user_data() + L"\\" + name; }

  // Re-reads the dump list from disk on every call, so it can be polled while the upload runs on
  // another thread.
  size_t ListedDumps() {
    Json::Value list;
    DumpList::Read(list);
    return list.size();
  }

  // Logs, one listed dump, and the upload host from a lookup at the server.
  void PrepareFeedback(const test_util::Answer& upload_answer, orbanel_util::FeedBackParam& record) {
    ASSERT_TRUE(app_test::WriteLogsAndListedDump(data_.user_data()));

    // The lookup answer names the next lookup address, /lbs2, and a list with one upload host,
    // /up, both on the loopback server.
    server_.Add("/lbs", {200, "{\"lbs\": \"" + server_.Url("/lbs2") + "\", \"upload\": [\"" +
                                  server_.Url("/up") + "\"]}"});
    // The upload path carries the encoded folder "logs%2Fpc" and the feedback id, which later
    // appears as f=fb_1702 in the report.
    server_.Add("/up/logs%2Fpc/fb_1702", upload_answer);
    server_.Add("/api/log/up/pc", {200, "{\"code\":0}"});
    PemoService lookup(server_.Url("/lbs"));
    lookup.RequestUploadHosts();
    // RequestUploadHosts answers asynchronously, so the hosts are awaited before one is taken.
    ASSERT_TRUE(WaitUntil([&] { return !lookup.UploadHosts().empty(); }));
    std::string host;
    ASSERT_TRUE(lookup.GetUploadHost(host));
    EXPECT_EQ(server_.Url("/up"), host);
    // The version query is appended both to the following lookup address and to the lookup request
    // itself.
    EXPECT_EQ(server_.Url("/lbs2") + "?version=1.0", lookup.NextLookupAddress());
    const auto lookups = server_.RequestsTo("/lbs");
    ASSERT_EQ(1u, lookups.size());
    EXPECT_EQ("GET", lookups[0].method);
    EXPECT_EQ("/lbs?version=1.0", lookups[0].target);

    ASSERT_TRUE(MakeFeedBackParam(app_test::FeedbackPageParams(server_.Url("")), host, record));
  }

  // Runs the upload on the engine's file thread, as the page's request does, and waits for the
  // report's completion to have handled the dump list.
  void UploadAndWaitForReport(const orbanel_util::FeedBackParam& record, size_t listed_after) {
    // Expects three requests in total: the lookup, the upload and the report. The report's
    // completion then updates the dump list, so the test also waits for the listed count.
    CefPostTask(TID_FILE_BACKGROUND, base::Bind(&UploadFeedback, record));
    ASSERT_TRUE(server_.WaitForRequests(3, 20000));
    ASSERT_TRUE(WaitUntil([&] { return ListedDumps() == listed_after; }));
  }

  app_test::ScopedLocalAppData data_;
  test_util::LoopbackServer server_;
};

TEST_F(ServicesLoopbackTest, FeedbackUploadsTheArchiveThenReports) {
  orbanel_util::FeedBackParam record;
  PrepareFeedback({200, "{}"}, record);
  UploadAndWaitForReport(record, 0);

  const auto uploads = server_.RequestsTo("/up/logs%2Fpc/fb_1702");
  ASSERT_EQ(1u, uploads.size());
  const auto& upload = uploads[0];
  EXPECT_NE("POST", upload.method);
  // offset=0 with complete=true marks the whole archive sent in a single request.
  EXPECT_EQ("/up/logs%2Fpc/fb_1702?version=1.0&offset=0&complete=true", upload.target);
  EXPECT_EQ("token-123", upload.Header("x-pemo-token"));
  EXPECT_EQ("", upload.Header("Expect"));  // never "100-continue"
  // The body is the archive: the four log copies and the dump's, in order.
  ASSERT_GE(velt::WriteWholeFile(UserFile(L"received.zip"), upload.body), 0);
  EXPECT_EQ(app_test::FeedbackMembers(), app_test::ReadZipMembers(UserFile(L"received.zip")));
  // The .bk copies made for the archive are gone after the upload, while the archive file itself
  // stays.
  EXPECT_FALSE(app_test::FileExists(UserFile(L"web_log.txt.bk")));
  EXPECT_FALSE(app_test::FileExists(UserFile(L"20261214_101500.dmp.bk")));
  EXPECT_TRUE(app_test::FileExists(UserFile(L"fb_1702.zip")));

  const auto reports = server_.RequestsTo("/api/log/up/pc");
  ASSERT_EQ(1u, reports.size());
  EXPECT_EQ("POST", reports[0].method);
  // ret=1 reports the successful upload. The report has no body, and the dump leaves the list but
  // stays on disk.
  EXPECT_EQ("/api/log/up/pc?f=fb_1702&id=11&cid=22&sid=-3&ret=1", reports[0].target);
  EXPECT_EQ("", reports[0].body);
  EXPECT_TRUE(app_test::FileExists(UserFile(L"20261214_101500.dmp")));
}

TEST_F(ServicesLoopbackTest, FailedUploadIsReportedAndKeepsTheDump) {
  orbanel_util::FeedBackParam record;
  PrepareFeedback({500, "storage down"}, record);
  UploadAndWaitForReport(record, 1);
  const auto reports = server_.RequestsTo("/api/log/up/pc");
  ASSERT_EQ(1u, reports.size());
  // ret=0 reports the server's 500 answer, and the dump stays listed.
  EXPECT_EQ("/api/log/up/pc?f=fb_1702&id=11&cid=22&sid=-3&ret=0", reports[0].target);
  // Give a wrongly removing completion the time to act.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(1u, ListedDumps());
}

// The HTTP part of the network test downloads the check address into its output file; a target
// that does not answer ends the test as failed.
TEST_F(ServicesLoopbackTest, NetworkHttpTestDownloadsOrFails) {
  GetUserDataDir();
  server_.Add("/api/version/checknetwork", {500, "checked"});
  const struct {
    std::string address;
    int result;
    const char* body;
  } cases[] = {
      {server_.Url("/api/version/checknetwork"), 200, "checked"},
      {"http://127.0.0.1:1/api/version/checknetwork", 408, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    orbanel_util::NetworkTestParams params;
    // Index 6 carries the address to download and index 7 the output file, which the callback
    // reads back through its own copy of the parameters.
    params[6] = velt::UTF8ToUTF16(c.address);
    params[7] = UserFile(L"tessaly_log_http_test.txt");
    int result = 0;
    std::string body;
    ASSERT_TRUE(StartHttpTest(
        [&](orbanel_util::NetworkTestType type, int r, const orbanel_util::NetworkTestParams& p) {
          EXPECT_EQ(orbanel_util::kNetworkTestHttp, type);
          velt::ReadWholeFile(p[7], body);
          result = r;
          QuitLoop();
        },
        params));
    ASSERT_TRUE(RunLoop(40000));
    EXPECT_EQ(c.result, result);
    if (c.body) {
      EXPECT_EQ(c.body, body);
    }
  }
}

}  // namespace
