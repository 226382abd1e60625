/*
 * Tests HttpRequest, the wrapper that hands a URL, a body or download path, and callbacks to the
 * HTTP binding. The binding's functions are swapped for fakes that record what they receive. Each
 * test then plays the library's worker, calling the recorded response, completion and report
 * callbacks with their recorded data. It checks that the wrapper's closures run in order and are
 * freed. Closure lifetime is measured through a shared token that each closure captures. SetUp
 * installs the fakes and TearDown restores an empty function set, so g_fake points at a fixture
 * only while a test runs.
 */
#include "app/service/http_request.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/utils/http_library.h"

namespace {

// A library that records what the wrapper hands it, so a test can play the
// library's worker and call the registered callbacks itself.
struct FakeLibrary {
  // The handle both create fakes return. InvalidHandleFailsThroughCompletion sets it to 0 so the
  // wrapper sees a refused request.
  int next_handle = 7;
  // Counts creates of both kinds, to show an unusable binding is never reached.
  int create_calls = 0;
  std::string url, file_path;
  // Kept as the pointer received, so tests compare it by address.
  const char* body = nullptr;
  int size = -1;
  tovn_http_response_cb response = nullptr;
  tovn_http_completion_cb completion = nullptr;
  // Shared by the response and completion callbacks; each report callback keeps its own data in
  // the fields below.
  void* user_data = nullptr;
  tovn_http_progress_cb progress = nullptr;
  void* progress_data = nullptr;
  tovn_http_speed_cb speed = nullptr;
  void* speed_data = nullptr;
  tovn_http_transfer_cb transfer = nullptr;
  void* transfer_data = nullptr;
};
// The fakes are plain functions with no state of their own, so they reach the current fixture's
// record through this global.
FakeLibrary* g_fake = nullptr;

// Records every argument and returns next_handle, keeping the wrapper's response callback and its
// data for the test to invoke.
int TOVN_HTTP_CALL FakeCreateRequest(const char* url, const char* body, int size,
                                     tovn_http_response_cb cb, void* user_data) {
  ++g_fake->create_calls;
  g_fake->url = url;
  g_fake->body = body;
  g_fake->size = size;
  g_fake->response = cb;
  g_fake->user_data = user_data;
  return g_fake->next_handle;
}
int TOVN_HTTP_CALL FakeCreateDownload(const char* url, const char* path, tovn_http_completion_cb cb,
                                      void* user_data) {
  ++g_fake->create_calls;
  g_fake->url = url;
  g_fake->file_path = path;
  g_fake->completion = cb;
  g_fake->user_data = user_data;
  return g_fake->next_handle;
}
// The report setters ignore the handle and keep only the last callback and data registered.
void TOVN_HTTP_CALL FakeSetProgress(int, tovn_http_progress_cb cb, void* data) {
  g_fake->progress = cb;
  g_fake->progress_data = data;
}
void TOVN_HTTP_CALL FakeSetSpeed(int, tovn_http_speed_cb cb, void* data) {
  g_fake->speed = cb;
  g_fake->speed_data = data;
}
void TOVN_HTTP_CALL FakeSetTransfer(int, tovn_http_transfer_cb cb, void* data) {
  g_fake->transfer = cb;
  g_fake->transfer_data = data;
}
void TOVN_HTTP_CALL NoOp() {}
bool TOVN_HTTP_CALL NoOpLog(const char*) { return true; }
void TOVN_HTTP_CALL NoOpHeader(int, const char*, const char*) {}
void TOVN_HTTP_CALL NoOpHandle(int) {}
void TOVN_HTTP_CALL NoOpTimeout(int, int) {}
void TOVN_HTTP_CALL NoOpProxy(int, const char*) {}
// Returns the handle it was given, so posting handle 0 here would return 0, not -1.
int TOVN_HTTP_CALL FakePost(int handle) { return handle; }

// Fills every slot, so the binding is usable until a test clears one, as
// UnusableLibraryFailsThroughCompletion does with post_request.
http_library::Functions FakeFunctions() {
  http_library::Functions f;
  f.init = &NoOp;
  f.uninit = &NoOp;
  f.init_log = &NoOpLog;
  f.create_download_file_request = &FakeCreateDownload;
  f.create_request = &FakeCreateRequest;
  f.add_request_header = &NoOpHeader;
  f.set_request_progress_cb = &FakeSetProgress;
  f.set_request_speed_cb = &FakeSetSpeed;
  f.set_request_transfer_cb = &FakeSetTransfer;
  f.set_request_method_as_post = &NoOpHandle;
  f.set_timeout = &NoOpTimeout;
  f.set_proxy = &NoOpProxy;
  f.post_request = &FakePost;
  f.remove_request = &NoOpHandle;
  return f;
}

class HttpRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_fake = &fake_;
    http_library::SetFunctionsForTesting(FakeFunctions());
  }
  void TearDown() override {
    // A default Functions empties the binding, so no later test reaches this fixture's fakes.
    http_library::SetFunctionsForTesting(http_library::Functions());
    g_fake = nullptr;
  }

  // Every closure holds a copy of |token_|: the use count tells how many
  // closures are still alive.
  long LiveClosures() const { return token_.use_count() - 1; }

  FakeLibrary fake_;
  // The fixture itself is one owner of the token, which is why LiveClosures subtracts one.
  std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

TEST_F(HttpRequestTest, ResponseReachesClosureAndFreesIt) {
  // The closure captures a local copy that is then reset, leaving only the closure's copy.
  auto token = token_;
  int calls = 0;
  std::string got;
  HttpRequest request("http://127.0.0.1/a", nullptr, 0,
                      [token, &calls, &got](bool ok, int status, const std::string& body) {
                        ++calls;
                        EXPECT_TRUE(ok);
                        EXPECT_EQ(200, status);
                        got = body;
                      });
  token.reset();
  EXPECT_EQ(7, request.handle);
  EXPECT_EQ("http://127.0.0.1/a", fake_.url);
  EXPECT_EQ(nullptr, fake_.body);
  EXPECT_EQ(0, fake_.size);
  // No report closures: none registered.
  EXPECT_EQ(nullptr, fake_.progress);
  EXPECT_EQ(nullptr, fake_.speed);
  EXPECT_EQ(nullptr, fake_.transfer);
  // Only the response closure is alive.
  EXPECT_EQ(1, LiveClosures());

  // Calling the response with the recorded data runs the closure once and then frees it.
  fake_.response(fake_.user_data, true, 200, "hello");
  EXPECT_EQ(1, calls);
  EXPECT_EQ("hello", got);
  EXPECT_EQ(0, LiveClosures());
}

TEST_F(HttpRequestTest, BodyIsCutAtFirstNulAndNullBodyIsEmpty) {
  struct Case {
    const char* library_body;
    size_t length;
    std::string expected;
  } cases[] = {{"ab\0cd", 5, "ab"}, {"", 0, ""}, {nullptr, 0, ""}};
  for (const Case& c : cases) {
    std::string got = "unset";
    HttpRequest request("http://127.0.0.1/", nullptr, 0,
                        [&got](bool, int, const std::string& body) { got = body; });
    fake_.response(fake_.user_data, true, 200, c.library_body);
    EXPECT_EQ(c.expected, got);
  }
}

TEST_F(HttpRequestTest, RequestBodyIsPassedThrough) {
  const char body[] = "x=1";
  HttpRequest request("http://127.0.0.1/p", body, 3, [](bool, int, const std::string&) {});
  EXPECT_EQ(body, fake_.body);
  EXPECT_EQ(3, fake_.size);
  // The request is completed so its closure is released within the test.
  fake_.response(fake_.user_data, false, 0, nullptr);
}

TEST_F(HttpRequestTest, ReportsRunInOrderAndAreFreedWithTheCompletion) {
  auto token = token_;
  std::string log;
  HttpRequest request(
      "http://127.0.0.1/f", "C:\\f.bin",
      [token, &log](bool ok, int status) { log += "done(" + std::to_string(ok) + "," + std::to_string(status) + ")"; },
      [token, &log](double a, double b, double c, double d) {
        // The weights 1, 2, 3 and 4 expose the argument order. For example, arguments 1,1,1,1 give
        // 1+2+3+4 = 10.
        log += "p" + std::to_string(static_cast<int>(a + 2 * b + 3 * c + 4 * d));
      },
      [token, &log](double up, double down) { log += "s" + std::to_string(static_cast<int>(up + down)); },
      [token, &log](double a, double b, double c, double d) { log += "t" + std::to_string(static_cast<int>(d)); });
  token.reset();
  EXPECT_EQ("C:\\f.bin", fake_.file_path);
  // Four closures are alive: the completion and one for each report.
  EXPECT_EQ(4, LiveClosures());
  ASSERT_NE(nullptr, fake_.progress);
  ASSERT_NE(nullptr, fake_.speed);
  ASSERT_NE(nullptr, fake_.transfer);
  // Each report has a closure of its own.
  EXPECT_NE(fake_.progress_data, fake_.transfer_data);

  fake_.progress(fake_.progress_data, 1, 1, 1, 1);
  fake_.speed(fake_.speed_data, 2, 3);
  fake_.transfer(fake_.transfer_data, 0, 0, 0, 9);
  EXPECT_EQ(4, LiveClosures()) << "reports free nothing";
  // The completion runs its own closure and frees all four, reports included.
  fake_.completion(fake_.user_data, false, 404);
  // Expected log: progress 10, speed 2+3 = 5, the transfer's fourth argument 9, then the
  // completion with ok false and status 404.
  EXPECT_EQ("p10s5t9done(0,404)", log);
  EXPECT_EQ(0, LiveClosures());
}

TEST_F(HttpRequestTest, OnlyGivenReportsAreRegistered) {
  // Only the speed report is given, so only its setter receives a callback.
  HttpRequest request("http://127.0.0.1/f", "C:\\f.bin", [](bool, int) {}, nullptr,
                      [](double, double) {});
  EXPECT_EQ(nullptr, fake_.progress);
  EXPECT_NE(nullptr, fake_.speed);
  EXPECT_EQ(nullptr, fake_.transfer);
  fake_.completion(fake_.user_data, true, 200);
}

TEST_F(HttpRequestTest, ReportsWithoutCompletionAreStillFreed) {
  auto token = token_;
  HttpRequest request("http://127.0.0.1/f", "C:\\f.bin", nullptr,
                      [token](double, double, double, double) {});
  token.reset();
  // Even without a completion callback, user data is registered, since it carries the report
  // closures that the completion frees.
  ASSERT_NE(nullptr, fake_.user_data);
  fake_.completion(fake_.user_data, true, 200);
  EXPECT_EQ(0, LiveClosures());
}

TEST_F(HttpRequestTest, NullUserDataIsIgnored) {
  HttpRequest request("http://127.0.0.1/f", "C:\\f.bin", [](bool, int) {});
  // A completion with null user data does nothing; the later call with the recorded data still
  // completes the request.
  fake_.completion(nullptr, true, 200);
  fake_.completion(fake_.user_data, true, 200);
}

// A request the library does not take completes once, failed, on another
// thread, and its closures are freed; nothing of the library is called.
void ExpectFailedOnAnotherThread(const std::shared_ptr<int>& token, bool download) {
  std::atomic<int> calls{0};
  std::atomic<DWORD> thread{0};
  HttpProgressCallback progress = [token](double, double, double, double) {};
  int handle = -1;
  if (download) {
    HttpRequest r("http://127.0.0.1/f", "C:\\f.bin",
                  [token, &calls, &thread](bool ok, int status) {
                    EXPECT_FALSE(ok);
                    EXPECT_EQ(0, status);
                    thread = ::GetCurrentThreadId();
                    ++calls;
                  },
                  progress);
    handle = r.handle;
  } else {
    HttpRequest r("http://127.0.0.1/f", nullptr, 0,
                  [token, &calls, &thread](bool ok, int status, const std::string& body) {
                    EXPECT_FALSE(ok);
                    EXPECT_EQ(0, status);
                    EXPECT_TRUE(body.empty());
                    thread = ::GetCurrentThreadId();
                    ++calls;
                  },
                  progress);
    handle = r.handle;
  }
  // The local progress copy is dropped, so only the wrapper's copies keep the token alive.
  progress = nullptr;
  // A refused request has handle 0.
  EXPECT_EQ(0, handle);
  // The failure arrives on another thread, so this waits up to about five seconds for the closures
  // to be freed.
  for (int i = 0; i < 500 && token.use_count() > 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(1, calls.load());
  // The failed completion runs on a thread other than the test's.
  EXPECT_NE(::GetCurrentThreadId(), thread.load());
  EXPECT_EQ(1, token.use_count()) << "closures freed";
  // PostRequest on handle 0 returns -1.
  EXPECT_EQ(-1, http_library::PostRequest(handle));
}

TEST_F(HttpRequestTest, UnusableLibraryFailsThroughCompletion) {
  http_library::Functions missing_post = FakeFunctions();
  // Clearing one function makes the whole binding unusable.
  missing_post.post_request = nullptr;
  http_library::SetFunctionsForTesting(missing_post);
  EXPECT_FALSE(http_library::IsUsable());
  for (bool download : {false, true}) {
    ExpectFailedOnAnotherThread(std::make_shared<int>(0), download);
    // Neither create is called, for a plain request or a download.
    EXPECT_EQ(0, fake_.create_calls) << "an unusable library is never called";
  }
}

TEST_F(HttpRequestTest, InvalidHandleFailsThroughCompletion) {
  // The creates are called and hand back handle 0, which the wrapper treats as refused.
  fake_.next_handle = 0;
  for (bool download : {false, true})
    ExpectFailedOnAnotherThread(std::make_shared<int>(0), download);
  EXPECT_EQ(2, fake_.create_calls);
  // No report setter is called on handle 0.
  EXPECT_EQ(nullptr, fake_.progress) << "no report registered on an invalid handle";
}

TEST(HttpLibraryTest, MissingLibraryIsUnusableAndNamesEveryFunction) {
  EXPECT_FALSE(http_library::LoadHttpLibrary(L"C:\\no\\such\\folder\\libweft.dll"));
  EXPECT_FALSE(http_library::IsUsable());
  EXPECT_EQ(http_library::FunctionNames().size(), http_library::MissingFunctions().size());
  // With no library loaded, CreateRequest returns 0 and PostRequest returns -1; Init and Uninit
  // can still be called.
  EXPECT_EQ(0, http_library::CreateRequest("http://127.0.0.1/", nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(-1, http_library::PostRequest(1));
  http_library::Init();
  http_library::Uninit();
}

}  // namespace
