// The HTTP library against a loopback server, through its exported functions.
#include "weft/weft.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/loopback_server.h"
#include "common/scoped_temp_dir.h"

namespace {

// Copies each wide character into one char, so it keeps only ASCII paths intact.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// Reads the whole file as bytes. A missing file yields an empty string.
std::string ReadFile(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What one request reported, in order, with the threads it came on.
struct Outcome {
  // Guards every field below. Done and Report run on library threads while the test thread waits
  // on |cv|.
  std::mutex lock;
  std::condition_variable cv;
  // Counts completions, so a test can tell that a request completed exactly once.
  int completions = 0;
  bool ok = false;
  // Stays −1 until a completion arrives.
  int status = -1;
  std::string body;
  std::vector<std::string> events;
  // The Win32 id of the thread that ran the completion, compared with the test thread's id.
  DWORD completion_thread = 0;
  // Set if any progress, speed or transfer report arrives after a completion has already been
  // counted.
  bool reports_after_completion = false;
  // Runs inside the completion, on the library's thread.
  std::function<void()> in_completion;
  // Each report's arguments in the order they arrived.
  std::vector<std::vector<double>> progress, speed, transfer;

  // Waits for |count| completions in all.
  bool Wait(int timeout_ms = 20000, int count = 1) {
    // Returns false on timeout. |count| lets a test wait for a second completion on the same
    // Outcome.
    std::unique_lock<std::mutex> g(lock);
    return cv.wait_for(g, std::chrono::milliseconds(timeout_ms),
                       [&] { return completions >= count; });
  }
  void Report(std::vector<std::vector<double>>* list, std::vector<double> values) {
    std::lock_guard<std::mutex> g(lock);
    if (completions)
      reports_after_completion = true;
    list->push_back(values);
  }
  // A null body is stored as "<null>" so that null can be told apart from empty. |in_completion|
  // runs while the library is still inside its callback, which is how the test checks the file's
  // state at that moment.
  void Done(bool o, int s, const char* b) {
    std::lock_guard<std::mutex> g(lock);
    ++completions;
    ok = o;
    status = s;
    body = b ? b : "<null>";
    completion_thread = ::GetCurrentThreadId();
    if (in_completion)
      in_completion();
    cv.notify_all();
  }
};

void TOVN_HTTP_CALL OnResponse(void* data, bool ok, int status, const char* body) {
  static_cast<Outcome*>(data)->Done(ok, status, body);
}
// Download completions carry no body, so an empty one is stored.
void TOVN_HTTP_CALL OnCompletion(void* data, bool ok, int status) {
  static_cast<Outcome*>(data)->Done(ok, status, "");
}
// Tests read index 2 as the size to receive and index 3 as the bytes received.
void TOVN_HTTP_CALL OnProgress(void* data, double a, double b, double c, double d) {
  auto* o = static_cast<Outcome*>(data);
  o->Report(&o->progress, {a, b, c, d});
}
void TOVN_HTTP_CALL OnSpeed(void* data, double a, double b) {
  auto* o = static_cast<Outcome*>(data);
  o->Report(&o->speed, {a, b});
}
void TOVN_HTTP_CALL OnTransfer(void* data, double a, double b, double c, double d) {
  auto* o = static_cast<Outcome*>(data);
  o->Report(&o->transfer, {a, b, c, d});
}

class WeftTest : public ::testing::Test {
 protected:
  // Each fixture test runs between its own init and uninit. The lifecycle and log tests below
  // manage this themselves.
  void SetUp() override { tovn_http_init(); }
  void TearDown() override { tovn_http_uninit(); }

  // Starts a text request and waits for it.
  void Get(const std::string& url, Outcome* out, int timeout_ms = 0) {
    // A positive handle means the request was created. No body is sent: null with length 0.
    int handle = tovn_http_create_request(url.c_str(), nullptr, 0, &OnResponse, out);
    ASSERT_GT(handle, 0);
    if (timeout_ms)
      tovn_http_set_timeout(handle, timeout_ms);
    // Posting returns the same handle on success; the removal tests show that a refusal returns
    // −1.
    ASSERT_EQ(handle, tovn_http_post_request(handle));
    ASSERT_TRUE(out->Wait());
  }

  // Each test gets a fresh loopback server, so its recorded requests belong only to that test.
  test_util::LoopbackServer server_;
};

TEST_F(WeftTest, StatusCodesAndBodies) {
  struct Case {
    int status;
    std::string body;
  } cases[] = {{200, "hello"}, {404, "missing"}, {500, ""}, {302, "moved"}, {204, ""}};
  for (const Case& c : cases) {
    const std::string path = "/s" + std::to_string(c.status);
    server_.Add(path, {c.status, c.body});
    Outcome out;
    Get(server_.Url(path), &out);
    EXPECT_TRUE(out.ok) << c.status << ": a whole answer is ok whatever its status";
    EXPECT_EQ(c.status, out.status);
    EXPECT_EQ(c.body, out.body);
    // The completion runs on one of the library's threads, never the caller's.
    EXPECT_NE(::GetCurrentThreadId(), out.completion_thread);
  }
}

TEST_F(WeftTest, PostCarriesBodyAndHeaders) {
  server_.Add("/up", {200, "{\"ok\":1}"});
  // Contains an embedded NUL. It is passed with length 3, so all three bytes must reach the
  // server.
  const std::string body("a\0b", 3);
  Outcome out;
  int handle = tovn_http_create_request(server_.Url("/up").c_str(), body.data(), 3, &OnResponse, &out);
  tovn_http_set_request_method_as_post(handle);
  tovn_http_add_request_header(handle, "x-pemo-token", "t0k");
  tovn_http_add_request_header(handle, "Expect", "");
  // A value containing CRLF must not reach the server, either as X-Evil or as the injected
  // X-Injected header.
  tovn_http_add_request_header(handle, "X-Evil", "a\r\nX-Injected: 1");
  ASSERT_EQ(handle, tovn_http_post_request(handle));
  ASSERT_TRUE(out.Wait());
  ASSERT_EQ(1u, server_.Requests().size());
  const test_util::RecordedRequest r = server_.Requests()[0];
  EXPECT_EQ("POST", r.method);
  EXPECT_EQ(body, r.body);
  EXPECT_EQ("t0k", r.Header("x-pemo-token"));
  EXPECT_FALSE(r.HasHeader("X-Injected"));
  EXPECT_FALSE(r.HasHeader("X-Evil"));
  EXPECT_EQ("{\"ok\":1}", out.body);
}

TEST_F(WeftTest, FailuresHaveLibraryStatuses) {
  // The server delays 3000 ms, while this case sets a 500 ms timeout.
  test_util::Answer slow{200, "late"};
  slow.delay_ms = 3000;
  server_.Add("/slow", slow);
  test_util::Answer drop;
  drop.drop = true;
  server_.Add("/drop", drop);
  // The server announces 1000 bytes and drops the connection after 100, so the response is shorter
  // than announced.
  test_util::Answer cut{200, std::string(1000, 'c')};
  cut.drop_after_bytes = 100;
  server_.Add("/cut", cut);
  // A server started and destroyed inside the lambda leaves a port on which nothing listens any
  // more.
  const int closed_port = [] {
    test_util::LoopbackServer gone;
    return gone.port();
  }();
  struct Case {
    std::string url;
    int timeout_ms;
    int status;
  } cases[] = {
      {server_.Url("/slow"), 500, TOVN_HTTP_STATUS_NO_ANSWER},
      {server_.Url("/drop"), 0, TOVN_HTTP_STATUS_NO_ANSWER},
      {server_.Url("/cut"), 0, TOVN_HTTP_STATUS_NO_ANSWER},  // shorter than announced
      {"http://127.0.0.1:" + std::to_string(closed_port) + "/", 0, TOVN_HTTP_STATUS_NO_ANSWER},
      {"http://example.com/", 0, TOVN_HTTP_STATUS_NO_ANSWER},
      {"ftp://127.0.0.1/", 0, TOVN_HTTP_STATUS_BAD_REQUEST},
  };
  for (const Case& c : cases) {
    Outcome out;
    auto start = std::chrono::steady_clock::now();
    Get(c.url, &out, c.timeout_ms);
    EXPECT_FALSE(out.ok) << c.url;
    EXPECT_EQ(c.status, out.status) << c.url;
    EXPECT_EQ("", out.body) << c.url;
    if (c.timeout_ms) {
      // 2500 ms is below the server's 3000 ms delay, so only the request's own timeout can end it
      // this fast.
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500))
          << "our own timer ends the request";
    }
  }
  // The loopback server saw no request for "/" from any of these cases.
  EXPECT_TRUE(server_.RequestsTo("/").empty()) << "nothing left this machine";
}

TEST_F(WeftTest, BadCertificateFails) {
  test_util::ScopedTempDir dir;
  // Logging must be set up before the request, so that the refusal reason is written to the file.
  ASSERT_TRUE(tovn_http_init_log(Narrow(dir.File(L"log.txt")).c_str()));
  ASSERT_TRUE(server_.StartHttps());
  server_.Add("/tls", {200, "secret"});
  Outcome out;
  // The second argument asks for the https form of the URL.
  Get(server_.Url("/tls", true), &out);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(TOVN_HTTP_STATUS_NO_ANSWER, out.status);
  EXPECT_EQ("", out.body);
  // Refused for its certificate, not for a broken channel.
  EXPECT_NE(std::string::npos, ReadFile(dir.File(L"log.txt")).find("certificate refused"));
}

TEST_F(WeftTest, DownloadWritesFileWithReportsBeforeCompletion) {
  test_util::ScopedTempDir dir;
  const std::string payload(6000, 'z');
  // A 404 for a download still counts as a whole answer and must be written to the file.
  test_util::Answer slow{404, payload};
  // At 4000 bytes per second, 6000 bytes take about 1.5 s, long enough for at least one speed
  // report.
  slow.bytes_per_second = 4000;
  server_.Add("/file", slow);
  const std::string path = Narrow(dir.File(L"got.bin"));
  Outcome out;
  int handle = tovn_http_create_download_file_request(server_.Url("/file").c_str(), path.c_str(),
                                                      &OnCompletion, &out);
  tovn_http_set_request_progress_cb(handle, &OnProgress, &out);
  tovn_http_set_request_speed_cb(handle, &OnSpeed, &out);
  tovn_http_set_request_transfer_cb(handle, &OnTransfer, &out);
  // 30 s comfortably covers the roughly 1.5 s transfer.
  tovn_http_set_timeout(handle, 30000);
  ASSERT_EQ(handle, tovn_http_post_request(handle));
  ASSERT_TRUE(out.Wait());
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(404, out.status);
  EXPECT_EQ(payload, ReadFile(dir.File(L"got.bin"))) << "the body is kept whatever the status";
  EXPECT_FALSE(out.reports_after_completion);
  ASSERT_FALSE(out.progress.empty());
  EXPECT_EQ(6000, out.progress.back()[2]) << "size to receive";
  EXPECT_EQ(6000, out.progress.back()[3]) << "bytes received";
  ASSERT_FALSE(out.speed.empty()) << "the body takes about 1.5 s";
  // The first speed report must lie between 1000 and 20000, a wide band around the server's 4000
  // bytes per second.
  EXPECT_GT(out.speed[0][1], 1000);
  EXPECT_LT(out.speed[0][1], 20000);
  // Exactly one transfer report, whose first value is the 6000 bytes of the body.
  ASSERT_EQ(1u, out.transfer.size());
  EXPECT_EQ(6000, out.transfer[0][0]);
  EXPECT_GT(out.transfer[0][3], 1000) << "average download speed";
  EXPECT_LT(out.transfer[0][3], 20000);
}

TEST_F(WeftTest, DownloadFileIsClosedWhenTheCompletionRuns) {
  test_util::ScopedTempDir dir;
  const std::string payload(3000, 'q');
  server_.Add("/file", {200, payload});
  const std::wstring got = dir.File(L"got.bin");
  const std::wstring moved = dir.File(L"moved.bin");
  Outcome out;
  bool moved_in_completion = false;
  // Moving the file inside the completion fails if the library still holds a handle to it that
  // does not allow the move.
  out.in_completion = [&] { moved_in_completion = ::MoveFileW(got.c_str(), moved.c_str()) != 0; };
  int handle = tovn_http_create_download_file_request(server_.Url("/file").c_str(),
                                                      Narrow(got).c_str(), &OnCompletion, &out);
  ASSERT_EQ(handle, tovn_http_post_request(handle));
  ASSERT_TRUE(out.Wait());
  EXPECT_TRUE(out.ok);
  EXPECT_TRUE(moved_in_completion) << "the library still held the file";
  EXPECT_EQ(payload, ReadFile(moved)) << "the whole body was written before the completion";
  // After the move, nothing remains under the original name.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(got.c_str()));
}

TEST_F(WeftTest, DownloadToUnwritableFileFails) {
  server_.Add("/file", {200, "x"});
  Outcome out;
  // The folder does not exist, yet posting still succeeds. The failure arrives in the completion
  // as a file error.
  int handle = tovn_http_create_download_file_request(
      server_.Url("/file").c_str(), "C:\\no\\such\\folder\\f.bin", &OnCompletion, &out);
  ASSERT_EQ(handle, tovn_http_post_request(handle));
  ASSERT_TRUE(out.Wait());
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(TOVN_HTTP_STATUS_FILE_ERROR, out.status);
}

TEST_F(WeftTest, RemovedRequestCompletesOnceAsRemoved) {
  test_util::Answer slow{200, "late"};
  slow.delay_ms = 5000;
  server_.Add("/slow", slow);
  Outcome started, never_started;
  int a = tovn_http_create_request(server_.Url("/slow").c_str(), nullptr, 0, &OnResponse, &started);
  int b = tovn_http_create_request(server_.Url("/slow").c_str(), nullptr, 0, &OnResponse,
                                   &never_started);
  ASSERT_EQ(a, tovn_http_post_request(a));
  // Waiting until the server has request |a| guarantees it is in flight. |b| is never posted.
  ASSERT_TRUE(server_.WaitForRequests(1, 5000));
  tovn_http_remove_request(a);
  tovn_http_remove_request(b);
  // 2000 ms is well below the server's 5000 ms delay.
  ASSERT_TRUE(started.Wait(2000)) << "the remove does not wait for the server";
  ASSERT_TRUE(never_started.Wait(2000));
  for (Outcome* o : {&started, &never_started}) {
    EXPECT_FALSE(o->ok);
    EXPECT_EQ(TOVN_HTTP_STATUS_REMOVED, o->status);
  }
  // Unknown, finished and repeated ids do nothing; a removed request cannot start.
  tovn_http_remove_request(a);
  tovn_http_remove_request(12345);
  tovn_http_remove_request(-1);
  // A removed request, whether it was posted or not, can no longer be posted.
  EXPECT_EQ(-1, tovn_http_post_request(b));
  EXPECT_EQ(-1, tovn_http_post_request(a));
  // The pause gives any repeated completion time to arrive before the counts are checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(1, started.completions);
  EXPECT_EQ(1, never_started.completions);
}

TEST_F(WeftTest, IdsAreNeverReusedAndBadArgumentsMakeNoRequest) {
  server_.Add("/a", {200, "a"});
  Outcome first, second;
  Get(server_.Url("/a"), &first);
  int handle = tovn_http_create_request(server_.Url("/a").c_str(), nullptr, 0, &OnResponse, &second);
  EXPECT_GT(handle, 0);
  tovn_http_remove_request(handle);
  second.Wait();
  // Each bad argument returns 0 and creates nothing: a null URL, a null body with length 5, or an
  // empty file path.
  EXPECT_EQ(0, tovn_http_create_request(nullptr, nullptr, 0, &OnResponse, nullptr));
  EXPECT_EQ(0, tovn_http_create_request("http://127.0.0.1/", nullptr, 5, &OnResponse, nullptr));
  EXPECT_EQ(0, tovn_http_create_download_file_request("http://127.0.0.1/", "", &OnCompletion,
                                                      nullptr));
  // Handle 0 is never valid, so posting it is refused.
  EXPECT_EQ(-1, tovn_http_post_request(0));
  int next = tovn_http_create_request(server_.Url("/a").c_str(), nullptr, 0, &OnResponse, &second);
  // Ids keep increasing even after the earlier request was removed.
  EXPECT_GT(next, handle);
  tovn_http_remove_request(next);
  // The removed request completes on a thread of the library: not after |second| is gone.
  EXPECT_TRUE(second.Wait(20000, 2));
}

TEST(WeftLifecycleTest, UninitCancelsJoinsAndRefusesNewRequests) {
  // No fixture here, so this test controls init and uninit itself, and creating a request before
  // init returns 0.
  test_util::LoopbackServer server;
  test_util::Answer slow{200, "late"};
  slow.delay_ms = 5000;
  server.Add("/slow", slow);
  EXPECT_EQ(0, tovn_http_create_request(server.Url("/slow").c_str(), nullptr, 0, &OnResponse,
                                        nullptr))
      << "not initialised";
  tovn_http_init();
  Outcome running, created;
  int a = tovn_http_create_request(server.Url("/slow").c_str(), nullptr, 0, &OnResponse, &running);
  // Created but never posted. Uninit must still complete it, once, as removed.
  tovn_http_create_request(server.Url("/slow").c_str(), nullptr, 0, &OnResponse, &created);
  tovn_http_post_request(a);
  ASSERT_TRUE(server.WaitForRequests(1, 5000));
  auto start = std::chrono::steady_clock::now();
  tovn_http_uninit();
  // Uninit returns in under 2 s although the server waits 5 s, so it cancels the running request
  // instead of waiting for it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
  // Completed before uninit returned: nothing calls back after it.
  EXPECT_EQ(1, running.completions);
  EXPECT_EQ(1, created.completions);
  EXPECT_EQ(TOVN_HTTP_STATUS_REMOVED, running.status);
  // After uninit, creating a request is refused again.
  EXPECT_EQ(0, tovn_http_create_request(server.Url("/slow").c_str(), nullptr, 0, &OnResponse,
                                        nullptr));
}

TEST(WeftLogTest, LogsRequestsWithoutSecrets) {
  test_util::ScopedTempDir dir;
  test_util::LoopbackServer server;
  server.Add("/report", {200, "ok"});
  tovn_http_init();
  // A null path is refused, leaving logging off until the next call succeeds.
  EXPECT_FALSE(tovn_http_init_log(nullptr));
  ASSERT_TRUE(tovn_http_init_log(Narrow(dir.File(L"http_log.txt")).c_str()));
  EXPECT_TRUE(tovn_http_is_init_log());
  Outcome out;
  // The secret text appears in the query, the body and a header. The log line must show the URL
  // without its query and contain none of them.
  const std::string url = server.Url("/report?token=s3cret");
  int handle = tovn_http_create_request(url.c_str(), "body-s3cret", 11, &OnResponse, &out);
  tovn_http_set_request_method_as_post(handle);
  tovn_http_add_request_header(handle, "x-pemo-token", "hdr-s3cret");
  tovn_http_post_request(handle);
  ASSERT_TRUE(out.Wait());
  // Uninit runs before the log is read, so the request's log line has already been written.
  tovn_http_uninit();
  const std::string log = ReadFile(dir.File(L"http_log.txt"));
  EXPECT_NE(std::string::npos, log.find("POST " + server.Url("/report") + " -> status 200")) << log;
  EXPECT_EQ(std::string::npos, log.find("s3cret")) << log;
}

}  // namespace
