/*
 * Tests how PemoService takes the lookup reply that names the next lookup address ("lbs") and the
 * upload hosts ("upload"), and the requests it starts through the recording HTTP library while it
 * knows no host. The two fields are taken separately: a usable http address in "lbs" replaces the
 * lookup address, and a list holding at least one http or https host replaces the host list.
 * Anything else keeps the value from before, and GetUploadHost gives the first host.
 */
#include "app/service/pemo_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_http_library.h"

namespace {

using Hosts = std::vector<std::string>;

constexpr char kDefault[] = "http://lbs.test/lbs";
// The constructor's address with "?version=1.0" added, which is what the service asks before any
// reply.
constexpr char kDefaultAddress[] = "http://lbs.test/lbs?version=1.0";
// The after_first cases start from this reply, which moves the lookup to lbs2 and sets up1 and up2
// as hosts.
constexpr char kFirstReply[] =
    "{\"lbs\": \"http://lbs2.test/lbs\", \"upload\": [\"http://up1.test\", \"http://up2.test\"]}";

// Each case starts from the state the first reply leaves (or from nothing) and gives one more
// reply.
TEST(PemoServiceTest, ReplyTable) {
  // ok false is sent with status 0; the third case shows such a reply's body is still read.
  const struct {
    const char* name;
    bool after_first;
    bool ok;
    const char* reply;
    std::string address;
    Hosts hosts;
  } cases[] = {
      {"address gets the version, hosts in order", false, true,
       "{\"lbs\": \"http://x.test/lbs\", \"upload\": [\"http://a.test\", \"https://b.test\"]}",
       "http://x.test/lbs?version=1.0", {"http://a.test", "https://b.test"}},
      {"an address with any version is taken as it is", false, true,
       "{\"lbs\": \"https://x.test/lbs?version=7.2\", \"upload\": [\"http://a.test\"]}",
       "https://x.test/lbs?version=7.2", {"http://a.test"}},
      {"a failed request's body still counts", false, false,
       "{\"lbs\": \"http://x.test/lbs\", \"upload\": [\"http://a.test\"]}",
       "http://x.test/lbs?version=1.0", {"http://a.test"}},
      {"an empty upload list keeps the hosts", true, true,
       "{\"lbs\": \"http://x.test/lbs\", \"upload\": []}", "http://x.test/lbs?version=1.0",
       {"http://up1.test", "http://up2.test"}},
      // Without "lbs" every later lookup used to ask "?version=1.0" alone and fail.
      {"no lbs keeps the address", true, true, "{\"upload\": [\"http://a.test\"]}",
       "http://lbs2.test/lbs?version=1.0", {"http://a.test"}},
      {"no lbs at first keeps the configured address", false, true,
       "{\"upload\": [\"http://a.test\"]}", kDefaultAddress, {"http://a.test"}},
      {"lbs that is no http address is not taken", true, true,
       "{\"lbs\": \"file:///C:/x\", \"upload\": [\"http://a.test\"]}",
       "http://lbs2.test/lbs?version=1.0", {"http://a.test"}},
      {"lbs of another type is not taken", true, true,
       "{\"lbs\": [\"http://x.test\"], \"upload\": [\"http://a.test\"]}",
       "http://lbs2.test/lbs?version=1.0", {"http://a.test"}},
      {"hosts that are no http address are left out", false, true,
       "{\"upload\": [\"ftp://a.test\", 5, {}, \"http://b.test\", \"\\\\\\\\share\\\\x\"]}",
       kDefaultAddress, {"http://b.test"}},
      {"only unusable hosts keep the hosts", true, true, "{\"upload\": [\"ftp://a.test\", 5]}",
       "http://lbs2.test/lbs?version=1.0", {"http://up1.test", "http://up2.test"}},
      {"upload of another type keeps the hosts", true, true, "{\"upload\": \"http://a.test\"}",
       "http://lbs2.test/lbs?version=1.0", {"http://up1.test", "http://up2.test"}},
      {"no JSON changes nothing", true, false, "<html>502</html>",
       "http://lbs2.test/lbs?version=1.0", {"http://up1.test", "http://up2.test"}},
      {"an array changes nothing", true, true, "[\"http://a.test\"]",
       "http://lbs2.test/lbs?version=1.0", {"http://up1.test", "http://up2.test"}},
      {"an empty body changes nothing", false, false, "", kDefaultAddress, {}},
  };
  // A new service for each case, so no case sees the state another one left.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PemoService service(kDefault);
    if (c.after_first)
      service.OnUploadHostsReply(true, 200, kFirstReply);
    service.OnUploadHostsReply(c.ok, c.ok ? 200 : 0, c.reply);
    EXPECT_EQ(c.address, service.NextLookupAddress());
    EXPECT_EQ(c.hosts, service.UploadHosts());
    std::string host;
    // GetUploadHost is checked only when hosts are expected, because without hosts it starts a
    // lookup instead.
    if (!c.hosts.empty()) {
      EXPECT_TRUE(service.GetUploadHost(host));
      EXPECT_EQ(c.hosts.front(), host);
    }
  }
}

// Without hosts every caller starts a lookup (a plain GET with a 10 s time-out); the reply makes
// the host available and moves the next lookup.
TEST(PemoServiceTest, LookupWhileNoHostIsKnown) {
  // The recorder is created before the service so every request the service starts is captured.
  app_test::RecordingHttpLibrary http;
  PemoService service(kDefault);
  std::string host;
  // Each call without hosts starts its own lookup, so two calls give two requests.
  EXPECT_FALSE(service.GetUploadHost(host));
  EXPECT_FALSE(service.GetUploadHost(host));
  ASSERT_TRUE(http.WaitForStarted(2));
  const auto lookup = http.Get(0);
  EXPECT_EQ(kDefaultAddress, lookup.url);
  EXPECT_FALSE(lookup.post);
  EXPECT_TRUE(lookup.headers.empty());
  EXPECT_EQ("", lookup.body);
  EXPECT_EQ(10000, lookup.timeout_ms);

  http.Answer(0, true, 200, kFirstReply);
  ASSERT_TRUE(service.GetUploadHost(host));
  EXPECT_EQ("http://up1.test", host);
  http.Answer(1, false, 0, "");
  // The count stays at 2: neither the failed empty reply nor a GetUploadHost call made while a
  // host is known starts another lookup.
  EXPECT_EQ(2u, http.started());

  // An explicit lookup goes to the address from the first reply, with the version added; it is
  // answered so no request stays pending.
  service.RequestUploadHosts();
  ASSERT_TRUE(http.WaitForStarted(3));
  EXPECT_EQ("http://lbs2.test/lbs?version=1.0", http.Get(2).url);
  http.Answer(2, false, 0, "");
}

}  // namespace
