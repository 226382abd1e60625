// The helpers that decide whether outside text may go into a path, a URL or a command line.
#include <gtest/gtest.h>

#include <string>

#include "app/utils/host_name_check.h"
#include "app/utils/http_url_check.h"
#include "app/utils/plain_file_name.h"
#include "app/utils/update_url_check.h"
#include "app/utils/url_escape.h"

namespace {

// A company code typed by the user becomes the first label of a site's host.
TEST(InputChecksTest, HostLabel) {
  // Each case gives IsHostLabel's verdict on one candidate: uppercase and all-digit labels pass,
  // while the empty string, non-ASCII bytes and any character that could end the label or begin
  // another URL part (dot, slash, space, '%', '@', ':') fail; 63 'a's pass and 64 fail, so 63
  // characters is the longest label.
  const struct {
    std::string label;
    bool ok;
  } cases[] = {
      {"acme", true},        {"127", true},          {"a-b-2", true},   {"ACME", true},
      {"", false},           {"evil.example/x?", false}, {"a.b", false}, {"a b", false},
      {"a/b", false},        {"a%2e", false},        {"a@b", false},    {"a:80", false},
      {"\xe5\x85\xac", false}, {std::string(63, 'a'), true}, {std::string(64, 'a'), false},
  };
  // The EXPECT line is shared by every case, so SCOPED_TRACE names the label that failed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.ok, IsHostLabel(c.label));
  }
}

// An update installer is code that will run: https only, unless the configuration allows http.
TEST(InputChecksTest, UpdateDownloadUrl) {
  const struct {
    std::string url;
    bool allow_http;
    bool ok;
  } cases[] = {
      {"https://dl.tessaly.example/update.exe", false, true},
      {"HTTPS://dl.tessaly.example/update.exe", false, true},
      {"http://dl.tessaly.example/update.exe", false, false},
      {"http://127.0.0.1:8080/update.exe", true, true},
      {"file:///C:/update.exe", true, false},
      {"\\\\host\\share\\update.exe", true, false},
      {"", true, false},
      {"https://", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(c.ok, IsUpdateDownloadUrl(c.url, c.allow_http));
  }
}

// ".hidden" passes but ".." and "a..b" fail, so any two dots in a row are refused, not only a
// leading "..". Either slash, a drive colon, a space, '%' and non-ASCII bytes are refused; 128
// characters pass and 129 fail.
TEST(InputChecksTest, PlainFileName) {
  const struct {
    std::string name;
    bool plain;
  } cases[] = {
      {"feedback_1702.zip", true},  {"20261214_101500.dmp", true}, {"a-b.c", true},
      {".hidden", true},            {"", false},                   {"..", false},
      {"a..b", false},              {"..\\x", false},              {"../x", false},
      {"dir\\x.zip", false},        {"dir/x.zip", false},          {"C:x", false},
      {"x y", false},               {"x%2e", false},               {"\xe6\x97\xa5.txt", false},
      {std::string(128, 'a'), true}, {std::string(129, 'a'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.plain, IsPlainFileName(c.name));
    // The wide overload must agree: each char becomes one wchar_t, so it sees the same length and
    // the same ASCII characters.
    EXPECT_EQ(c.plain, IsPlainFileName(std::wstring(c.name.begin(), c.name.end())));
  }
}

// Unreserved characters stay as they are; every other byte becomes '%' and two uppercase hex
// digits, '%' itself included (%25), a space becomes %20 rather than '+', and multi-byte UTF-8 is
// escaped byte by byte.
TEST(InputChecksTest, EscapeUrlComponent) {
  EXPECT_EQ("azAZ09-._~", EscapeUrlComponent("azAZ09-._~"));
  EXPECT_EQ("a%2Fb%3Fc%3Dd%26e%23%20%25", EscapeUrlComponent("a/b?c=d&e# %"));
  EXPECT_EQ("%E6%97%A5", EscapeUrlComponent("\xe6\x97\xa5"));
  EXPECT_EQ("", EscapeUrlComponent(""));
}

TEST(InputChecksTest, HttpUrl) {
  const struct {
    const char* url;
    bool ok;
  } cases[] = {
      {"http://up1.example/x", true},   {"https://127.0.0.1:8080", true},
      {"HTTPS://Up.Example", true},     {"http://", false},
      {"http:///path", false},          {"ftp://up.example", false},
      {"file:///C:/x", false},          {"//up.example", false},
      {"up.example", false},            {"http://a b", false},
      {"http://a\r\nX-Evil: 1", false}, {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(c.ok, IsHttpUrl(c.url));
  }
}

// IPv6 is accepted bare or in brackets, but not with a zone suffix; a label may not begin or end
// with '-', so "-n" cannot pass as an option, and empty labels, ports, quotes and shell characters
// fail.
TEST(InputChecksTest, HostNameOrIpLiteral) {
  const struct {
    const char* host;
    bool ok;
  } cases[] = {
      {"acme.tessaly.example", true}, {"127.0.0.1", true},   {"localhost", true},
      {"::1", true},                  {"[fe80::1]", true},   {"a-b.c", true},
      {"-n", false},                  {"a.-b", false},       {"a-.b", false},
      {"fe80::1%eth0", false},        {"a..b", false},       {".a", false},
      {"a\"b", false},                {"a b", false},        {"a/b", false},
      {"a\\b", false},                {"a&calc", false},     {"", false},
      {"host:80", false},              {"ab:80", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(c.ok, IsHostNameOrIpLiteral(c.host));
  }
  // The 63-character limit holds for each label of a dotted name: 64 'a's before ".b" fail, 63
  // pass.
  EXPECT_FALSE(IsHostNameOrIpLiteral(std::string(64, 'a') + ".b"));
  EXPECT_TRUE(IsHostNameOrIpLiteral(std::string(63, 'a') + ".b"));
}

// Unlike the table above, these cases show that IsHostLabel also refuses a label that begins or
// ends with '-'.
TEST(InputChecksTest, HostLabelIsOneLabelOnly) {
  for (const char* ok : {"logs", "logs-1", "a", "L0gs"}) EXPECT_TRUE(IsHostLabel(ok)) << ok;
  for (const char* bad : {"", "a.b", "-a", "a-", "a/b", "a b", "a%2e", "a:1", "a\\b"})
    EXPECT_FALSE(IsHostLabel(bad)) << bad;
  EXPECT_FALSE(IsHostLabel(std::string(64, 'a')));
}

}  // namespace
