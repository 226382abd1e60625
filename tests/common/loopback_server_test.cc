/*
 * Tests LoopbackServer the way its users talk to it. Raw TCP exchanges send exact request bytes
 * and read until the server closes, and WinHTTP is used for the HTTPS relay. Each test builds its
 * own server, registers answers per path, then checks both what came back on the wire and what the
 * server recorded.
 */
#include "common/loopback_server.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <winhttp.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// One raw exchange: sends |request| and reads until the server closes.
std::string Exchange(int port, const std::string& request) {
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<u_short>(port));
  std::string answer;
  if (::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
    ::send(s, request.data(), static_cast<int>(request.size()), 0);
    char buf[4096];
    int got;
    // Reading until recv returns 0 ends because the server answers with Connection: close and then
    // closes its socket; a failed connect leaves the string empty.
    while ((got = ::recv(s, buf, sizeof(buf), 0)) > 0)
      answer.append(buf, got);
  }
  ::closesocket(s);
  return answer;
}

std::string BodyOf(const std::string& answer) {
  size_t at = answer.find("\r\n\r\n");
  return at == std::string::npos ? std::string() : answer.substr(at + 4);
}

TEST(LoopbackServerTest, RecordsMethodHeadersAndBody) {
  test_util::LoopbackServer server;
  server.Add("/up", {201, "stored"});
  std::string answer = Exchange(server.port(),
                                "PUT /up?x=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Token: abc\r\n"
                                "Expect:\r\nContent-Length: 5\r\n\r\nhello");
  // A find result of 0 means the answer starts with the status line; 201 has no reason phrase of
  // its own in the server, so only the prefix is checked.
  EXPECT_EQ(0u, answer.find("HTTP/1.1 201 "));
  EXPECT_EQ("stored", BodyOf(answer));
  auto requests = server.RequestsTo("/up");
  ASSERT_EQ(1u, requests.size());
  EXPECT_EQ("PUT", requests[0].method);
  EXPECT_EQ("/up?x=1", requests[0].target);
  // Header lookup ignores case, so X-Token is found as x-token.
  EXPECT_EQ("abc", requests[0].Header("x-token"));
  EXPECT_TRUE(requests[0].HasHeader("Expect"));
  // The empty value trims to an empty string, so only HasHeader can tell it apart from an absent
  // header.
  EXPECT_EQ("", requests[0].Header("Expect"));
  EXPECT_EQ("hello", requests[0].body);
}

TEST(LoopbackServerTest, SequencesRepeatTheirLastAnswerAndUnknownPathsAre404) {
  test_util::LoopbackServer server;
  server.AddSequence("/s", {{500, "first"}, {200, "second"}});
  const std::string get = "GET /s HTTP/1.1\r\nHost: x\r\n\r\n";
  // NextAnswer clamps the index to the last answer, so calls 0, 1 and 2 get first, second and
  // second.
  EXPECT_EQ("first", BodyOf(Exchange(server.port(), get)));
  EXPECT_EQ("second", BodyOf(Exchange(server.port(), get)));
  EXPECT_EQ("second", BodyOf(Exchange(server.port(), get)));
  EXPECT_EQ(0u, Exchange(server.port(), "GET /nope HTTP/1.1\r\n\r\n").find("HTTP/1.1 404 "));
  // The 404 request counts too, because every parsed request is recorded, routed or not.
  EXPECT_TRUE(server.WaitForRequests(4, 1000));
}

TEST(LoopbackServerTest, DropsAndThrottles) {
  test_util::LoopbackServer server;
  test_util::Answer drop;
  drop.drop = true;
  server.Add("/drop", drop);
  test_util::Answer cut{200, std::string(100, 'x')};
  cut.drop_after_bytes = 10;
  server.Add("/cut", cut);
  test_util::Answer slow{200, std::string(400, 'y')};
  slow.bytes_per_second = 1000;
  server.Add("/slow", slow);

  EXPECT_EQ("", Exchange(server.port(), "GET /drop HTTP/1.1\r\n\r\n"));
  std::string answer = Exchange(server.port(), "GET /cut HTTP/1.1\r\n\r\n");
  // The head announces all 100 bytes while only 10 follow before the close.
  EXPECT_NE(std::string::npos, answer.find("Content-Length: 100"));
  EXPECT_EQ(std::string(10, 'x'), BodyOf(answer));
  auto start = std::chrono::steady_clock::now();
  // At 1000 bytes per second the body goes out in 100-byte steps, each followed by a 100 ms pause:
  // 4 steps, about 400 ms; the check asks for at least 300.
  EXPECT_EQ(std::string(400, 'y'), BodyOf(Exchange(server.port(), "GET /slow HTTP/1.1\r\n\r\n")));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

// Status of a WinHTTP GET of |url|; 0 when it failed.
int WinHttpGet(int port, bool ignore_certificate) {
  HINTERNET session = ::WinHttpOpen(L"test", WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
  HINTERNET connect = ::WinHttpConnect(session, L"127.0.0.1", static_cast<INTERNET_PORT>(port), 0);
  HINTERNET request = ::WinHttpOpenRequest(connect, L"GET", L"/tls", nullptr, nullptr, nullptr,
                                           WINHTTP_FLAG_SECURE);
  if (ignore_certificate) {
    // These flags make WinHTTP accept a certificate from an unknown issuer, or with a bad date,
    // name or usage.
    DWORD flags = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID |
                  SECURITY_FLAG_IGNORE_CERT_CN_INVALID | SECURITY_FLAG_IGNORE_CERT_WRONG_USAGE;
    ::WinHttpSetOption(request, WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof(flags));
  }
  // The status stays 0 when sending or receiving fails, which is how callers see a refused
  // handshake.
  DWORD status = 0, size = sizeof(status);
  if (::WinHttpSendRequest(request, nullptr, 0, nullptr, 0, 0, 0) &&
      ::WinHttpReceiveResponse(request, nullptr))
    ::WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, nullptr,
                          &status, &size, nullptr);
  else
    std::printf("winhttp error %lu\n", ::GetLastError());
  ::WinHttpCloseHandle(request);
  ::WinHttpCloseHandle(connect);
  ::WinHttpCloseHandle(session);
  return static_cast<int>(status);
}

TEST(LoopbackServerTest, HttpsHasASelfSignedCertificate) {
  test_util::LoopbackServer server;
  // StartHttps runs the host's openssl and socat; without the relay nothing below can run.
  ASSERT_TRUE(server.StartHttps());
  server.Add("/tls", {202, "secret"});
  // Without the ignore flags the self-signed certificate is rejected, so no status is read.
  EXPECT_EQ(0, WinHttpGet(server.https_port(), false)) << "the certificate is not trusted";
  EXPECT_EQ(202, WinHttpGet(server.https_port(), true));
  // The test expects only the exchange that skipped certificate checks to reach the HTTP server
  // behind the relay.
  ASSERT_EQ(1u, server.Requests().size());
  EXPECT_EQ("/tls", server.Requests()[0].path);
  EXPECT_EQ(0u, server.Url("/a", true).find("https://127.0.0.1:"));
}

}  // namespace
