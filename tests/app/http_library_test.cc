// The binding with real libraries loaded from disk, and the whole request
// chain (wrapper, binding, libweft.dll) against a loopback server.
#include "app/utils/http_library.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "app/service/http_request.h"
#include "base/file/file_util.h"
#include "common/loopback_server.h"

namespace {

// Polls every 10 ms for up to 1000 rounds, about ten seconds, and returns whether value reached
// expected.
bool WaitFor(const std::atomic<int>& value, int expected) {
  for (int i = 0; i < 1000 && value.load() != expected; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return value.load() == expected;
}

TEST(HttpLibraryTest, PartialLibraryIsRefusedAndRequestsFailThroughCompletion) {
  // The partial library resolves only four of the named functions, so loading it returns false and
  // the binding is unusable.
  ASSERT_FALSE(http_library::LoadHttpLibrary(velt::GetCurrentModuleDirectory() +
                                             L"libweft_partial.dll"));
  EXPECT_FALSE(http_library::IsUsable());
  const auto missing = http_library::MissingFunctions();
  // Every name except those four is reported missing, and the post request function is among them.
  EXPECT_EQ(http_library::FunctionNames().size() - 4, missing.size());
  EXPECT_NE(missing.end(), std::find(missing.begin(), missing.end(), "tovn_http_post_request"));
  // The library's create would answer 1: it must not be reached.
  std::atomic<int> calls{0};
  // With the binding unusable, the request gets handle 0 and its callback runs once with ok false
  // and status 0.
  HttpRequest request("http://127.0.0.1/", nullptr, 0,
                      [&calls](bool ok, int status, const std::string&) {
                        EXPECT_FALSE(ok);
                        EXPECT_EQ(0, status);
                        ++calls;
                      });
  EXPECT_EQ(0, request.handle);
  EXPECT_TRUE(WaitFor(calls, 1));
}

TEST(HttpLibraryTest, LibraryBesideTheProgramRunsTheWholeChain) {
  // Called with no path, it loads the library beside the program; every function must resolve.
  ASSERT_TRUE(http_library::LoadHttpLibrary());
  EXPECT_TRUE(http_library::MissingFunctions().empty());
  http_library::Init();
  test_util::LoopbackServer server;
  // The server answers the first /check with 503 and the second with 200, matching the loop's
  // order.
  server.AddSequence("/check", {{503, "busy"}, {200, "{\"v\":2}"}});
  for (int expected : {503, 200}) {
    std::atomic<int> done{0};
    int status = 0;
    std::string body;
    // The body q=1 is sent with size 3. The callback sees ok true for the 503 answer as well.
    HttpRequest request(server.Url("/check"), "q=1", 3,
                        [&](bool ok, int s, const std::string& b) {
                          EXPECT_TRUE(ok);
                          status = s;
                          body = b;
                          ++done;
                        });
    ASSERT_GT(request.handle, 0);
    // Method, header and timeout are set on the handle before PostRequest starts it; the test
    // expects a positive return.
    http_library::SetRequestMethodAsPost(request.handle);
    http_library::AddRequestHeader(request.handle, "Expect", "");
    http_library::SetTimeout(request.handle, 10000);
    EXPECT_GT(http_library::PostRequest(request.handle), 0);
    ASSERT_TRUE(WaitFor(done, 1));
    EXPECT_EQ(expected, status);
  }
  const auto requests = server.RequestsTo("/check");
  ASSERT_EQ(2u, requests.size());
  // The second recorded request is checked for method and body.
  EXPECT_EQ("POST", requests[1].method);
  EXPECT_EQ("q=1", requests[1].body);
  http_library::Uninit();
}

}  // namespace
