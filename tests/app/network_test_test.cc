// The network test: its three tests, their output files, and its end when a target fails.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/service/setting_service.h"
#include "app/utils/network_util.h"
#include "app/utils/server_conf.h"
#include "app_test_util.h"
#include "base/file/file_util.h"
#include "base/util/string_util.h"
#include "base/win/scoped_handle.h"
#include "engine_test_util.h"
#include "recording_http_library.h"

namespace {

using orbanel_util::NetworkTestParams;
using orbanel_util::NetworkTestType;

// Collects the results of the tests; quits the loop once |expected| arrived.
class Results {
 public:
  explicit Results(size_t expected) : expected_(expected) {}

  NetworkTestCallback Callback() {
    return [this](NetworkTestType type, int result, const NetworkTestParams&) {
      std::lock_guard<std::mutex> guard(lock_);
      results_[type] = result;
      if (results_.size() == expected_)
        app_test::EngineTest::QuitLoop();
    };
  }
  std::map<NetworkTestType, int> Get() {
    std::lock_guard<std::mutex> guard(lock_);
    return results_;
  }

 private:
  std::mutex lock_;
  size_t expected_;
  std::map<NetworkTestType, int> results_;
};

class NetworkTestTest : public app_test::EngineTest {
 protected:
  NetworkTestTest() { GetUserDataDir(); }

  NetworkTestParams Params(const std::wstring& host) const {
    NetworkTestParams params;
    params[0] = params[3] = host;
    params[1] = data_.user_data() + L"\\ping.txt";
    params[2] = L"-n 1";
    params[5] = data_.user_data() + L"\\tracert.txt";
    params[6] = L"http://127.0.0.1:1/api/version/checknetwork";
    params[7] = data_.user_data() + L"\\http.txt";
    return params;
  }
  static std::string Text(const std::wstring& path) {
    std::string text;
    velt::ReadWholeFile(path, text);
    return text;
  }

  app_test::ScopedLocalAppData data_;
};

TEST(NetworkTestHostTest, HostWithoutPortOrPath) {
  const struct {
    const char* address;
    const char* host;
  } cases[] = {
      {"acme.tessaly.example", "acme.tessaly.example"},
      {"acme.tessaly.example/", "acme.tessaly.example"},
      {"127.0.0.1:8080/app?x=1", "127.0.0.1"},
      {"[::1]:8080/x", "[::1]"},
      {"::1", "::1"},
      {"a\" & calc", "a\" & calc"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.host, HostWithoutPortOrPath(c.address)) << c.address;
}

// A host that could change the tool's command line is never run; the test still ends, with its
// reason in its output file.
TEST_F(NetworkTestTest, RefusedHostEndsEveryTestWithItsReason) {
  for (const wchar_t* host : {L"-n 5 127.0.0.1", L"a\" & calc \"", L"127.0.0.1/x", L"%ComSpec%"}) {
    Results results(3);
    const NetworkTestParams params = Params(host);
    EXPECT_FALSE(StartPingTest(params, results.Callback()));
    EXPECT_FALSE(StartTracertTest(params, results.Callback()));
    EXPECT_TRUE(StartHttpTest(results.Callback(), params));
    ASSERT_TRUE(RunLoop(20000));
    const std::map<NetworkTestType, int> expected = {{orbanel_util::kNetworkTestPing, 408},
                                                     {orbanel_util::kNetworkTestTracert, 408},
                                                     {orbanel_util::kNetworkTestHttp, 408}};
    EXPECT_EQ(expected, results.Get());
    EXPECT_NE(std::string::npos, Text(params[1]).find("Not run")) << Text(params[1]);
    EXPECT_NE(std::string::npos, Text(params[5]).find("Not run")) << Text(params[5]);
  }
}

// Ping is started directly with its output in the file; the poll sees the file free once ping
// has exited.
TEST_F(NetworkTestTest, PingOfLoopbackEndsWhenItsOutputIsWritten) {
  Results results(2);
  const NetworkTestParams params = Params(L"127.0.0.1");
  EXPECT_TRUE(StartPingTest(params, results.Callback()));
  // Wine has no tracert: a tool that cannot start still ends its test.
  StartTracertTest(params, results.Callback());
  ASSERT_TRUE(RunLoop(30000));
  const std::map<NetworkTestType, int> got = results.Get();
  EXPECT_EQ(200, got.at(orbanel_util::kNetworkTestPing));
  EXPECT_TRUE(got.count(orbanel_util::kNetworkTestTracert));
  EXPECT_NE(std::string::npos, Text(params[1]).find("127.0.0.1")) << Text(params[1]);
  EXPECT_FALSE(Text(params[5]).empty());
}

TEST_F(NetworkTestTest, PollGivesUpAtTheLastPollWhileTheFileIsHeld) {
  const NetworkTestParams params = Params(L"127.0.0.1");
  ASSERT_GE(velt::WriteWholeFile(params[1], "still running"), 0);
  velt::ScopedHandle held(::CreateFileW(params[1].c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held.IsValid());
  const struct {
    int poll;
    bool held;
    int result;
  } cases[] = {{kNetworkTestMaxPolls, true, 408}, {kNetworkTestMaxPolls - 1, true, 408},
               {kNetworkTestMaxPolls, false, 408}, {3, false, 200}};
  for (const auto& c : cases) {
    if (!c.held)
      held.Reset();
    Results results(1);
    PollNetworkTestOutput(orbanel_util::kNetworkTestPing, params, c.poll, results.Callback());
    ASSERT_TRUE(RunLoop(10000)) << c.poll;
    EXPECT_EQ(c.result, results.Get().at(orbanel_util::kNetworkTestPing)) << c.poll;
  }
}

// The HTTP test downloads the check address into its output file; any whole answer counts as
// finished, no answer as failed.
TEST_F(NetworkTestTest, HttpTestDownloadsTheCheckAddress) {
  const struct {
    bool ok;
    int status;
    int result;
  } cases[] = {{true, 200, 200}, {true, 500, 200}, {false, 0, 408}};
  size_t index = 0;
  for (const auto& c : cases) {
    app_test::RecordingHttpLibrary http;
    Results results(1);
    const NetworkTestParams params = Params(L"127.0.0.1");
    EXPECT_TRUE(StartHttpTest(results.Callback(), params));
    ASSERT_TRUE(http.WaitForStarted(1));
    const auto download = http.Get(0);
    EXPECT_EQ("http://127.0.0.1:1/api/version/checknetwork", download.url);
    EXPECT_EQ(velt::UTF16ToUTF8(params[7]), download.file_path);
    EXPECT_EQ(30000, download.timeout_ms);
    EXPECT_FALSE(download.post);
    http.Answer(0, c.ok, c.status);
    EXPECT_EQ(c.result, results.Get().at(orbanel_util::kNetworkTestHttp)) << index++;
  }
}

class StartNetworkTestTest : public NetworkTestTest {
 protected:
  // Names of the network-test outputs in |folder| (with its trailing separator).
  static std::vector<std::wstring> OutputsIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((folder + L"tessaly_log_*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
      return names;
    do {
      names.push_back(found.cFileName);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return names;
  }
  static void RemoveOutputsFrom(const std::wstring& folder) {
    for (const std::wstring& name : OutputsIn(folder))
      ::DeleteFileW((folder + name).c_str());
  }

  void SetUp() override {
    NetworkTestTest::SetUp();
    // A domain whose host no tool may be given: ping and tracert end at once, the HTTP test
    // fails against a closed port.
    ServerConf::GetInstance()->SetDomain("http://bad host", false);
    service_.network_test_finished_listener = [this] {
      ++finished_;
      CefQuitMessageLoop();
    };
  }
  void TearDown() override {
    ServerConf::GetInstance()->SetDomain("", false);
    NetworkTestTest::TearDown();
  }

  SettingService service_{nullptr};
  int finished_ = 0;
};

TEST_F(StartNetworkTestTest, FailingTargetStillCompletesAndKeepsOutputs) {
  ASSERT_TRUE(service_.StartNetworkTest());
  EXPECT_EQ(SettingService::NetworkTestState::kRunning, service_.network_test_state);
  EXPECT_TRUE(service_.StartNetworkTest());  // a start while running changes nothing
  ASSERT_TRUE(RunLoop(60000));
  EXPECT_EQ(1, finished_);
  EXPECT_EQ(SettingService::NetworkTestState::kIdle, service_.network_test_state);
  EXPECT_EQ(0, service_.network_tests_finished.load());
  // The outputs stay in the user-data folder; the HTTP output is deleted.
  int ping = 0, tracert = 0, http = 0;
  for (const std::wstring& name : OutputsIn(data_.user_data() + L"\\")) {
    ping += name.find(L"tessaly_log_ping_") == 0;
    tracert += name.find(L"tessaly_log_tracert_") == 0;
    http += name.find(L"tessaly_log_http_") == 0;
  }
  EXPECT_EQ(1, ping);
  EXPECT_EQ(1, tracert);
  EXPECT_EQ(0, http);
}

TEST_F(StartNetworkTestTest, DesktopCopiesWhenAsked) {
  const std::wstring desktop = GetDesktopDir();
  ASSERT_FALSE(desktop.empty());
  RemoveOutputsFrom(desktop);  // left by an earlier run that stopped half-way
  ASSERT_GE(velt::WriteWholeFile(data_.user_data() + L"\\tessaly_log.txt", "client log"), 0);
  service_.network_test_to_desktop = true;
  ASSERT_TRUE(service_.StartNetworkTest());
  ASSERT_TRUE(RunLoop(60000));
  EXPECT_EQ(SettingService::NetworkTestState::kFinished, service_.network_test_state);
  EXPECT_FALSE(service_.network_test_to_desktop);

  int moved = 0;
  for (const std::wstring& name : OutputsIn(desktop)) {
    EXPECT_NE(std::string::npos, Text(desktop + name).find("Not run"));
    EXPECT_FALSE(app_test::FileExists(data_.user_data() + L"\\" + name));
    ++moved;
  }
  RemoveOutputsFrom(desktop);
  EXPECT_EQ(2, moved);
  EXPECT_EQ("client log", Text(desktop + L"tessaly_log.txt"));
  EXPECT_TRUE(app_test::FileExists(data_.user_data() + L"\\tessaly_log.txt"));
  ::DeleteFileW((desktop + L"tessaly_log.txt").c_str());
}

}  // namespace
