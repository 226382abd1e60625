#ifndef APP_UTILS_NETWORK_UTIL_H_
#define APP_UTILS_NETWORK_UTIL_H_

#include <array>
#include <functional>
#include <string>

// The three tests of the network test: ping and tracert of the web application's host, each
// started directly with its output going into a file, and an HTTP download into a file. A test
// that cannot run (a refused host, a tool that does not start) writes why into its output file
// and still reports its end (408), so the network test always completes.
//
// Ping and tracert are polled on the engine's file thread every kNetworkTestPollMs: their output
// file opens exclusively once the tool has exited. The HTTP test ends on the HTTP library's
// thread. Each task and completion keeps its own copy of the parameters.

namespace orbanel_util {

// [0] ping host, [1] ping output, [2] ping options, [3] tracert host, [4] unused, [5] tracert
// output, [6] HTTP test address, [7] HTTP test output.
using NetworkTestParams = std::array<std::wstring, 8>;

enum NetworkTestType {
  kNetworkTestPing = 1,
  kNetworkTestTracert = 2,
  kNetworkTestHttp = 3,
};

}  // namespace orbanel_util

// Results: 200 the test finished, 408 it timed out or failed.
inline constexpr int kNetworkTestFinished = 200;
inline constexpr int kNetworkTestFailed = 408;
inline constexpr int kNetworkTestPollMs = 3000;
inline constexpr int kNetworkTestMaxPolls = 40;

using NetworkTestCallback = std::function<void(orbanel_util::NetworkTestType, int result,
                                               const orbanel_util::NetworkTestParams&)>;

// The host part of "host[:port][/path]" (an IPv6 literal keeps its brackets).
std::string HostWithoutPortOrPath(const std::string& address);

// True when the tool started. Otherwise its output file holds the reason and |callback| gets 408
// from the file thread.
bool StartPingTest(const orbanel_util::NetworkTestParams& params, const NetworkTestCallback& callback);
bool StartTracertTest(const orbanel_util::NetworkTestParams& params,
                      const NetworkTestCallback& callback);

// Downloads [6] into [7]; always true.
bool StartHttpTest(const NetworkTestCallback& callback, const orbanel_util::NetworkTestParams& params);

// One poll of a tool's output file (engine file thread): reports 200 once the file opens
// exclusively, 408 at poll kNetworkTestMaxPolls, else polls again later.
void PollNetworkTestOutput(orbanel_util::NetworkTestType type,
                           const orbanel_util::NetworkTestParams& params, int poll,
                           const NetworkTestCallback& callback);

// Completion of the HTTP test (HTTP library thread): 200 when ok whatever the status, else 408.
void OnHttpTestDone(const NetworkTestCallback& callback, const orbanel_util::NetworkTestParams& params,
                    bool ok, int status);

#endif  // APP_UTILS_NETWORK_UTIL_H_
