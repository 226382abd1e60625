#include "app/utils/trusted_sender.h"

#include <gtest/gtest.h>

namespace {

TEST(TrustedSenderTest, OnlyTheClientsOwnPagesMayCallIt) {
  const std::vector<std::string> trusted = {"tessaly.example"};
  const std::wstring local = L"C:\\Program Files\\Tessaly\\res\\web\\html\\";
  struct {
    const char* url;
    bool trusted;
  } cases[] = {
      {"https://acme.example/chat/1", true},            // the current domain
      {"http://ACME.example/x", true},                  // any letter case
      {"http://acme.example:8080/", false},             // another port is another site
      {"https://corp.tessaly.example:8443/x", true},    // trusted names: any port
      {"https://tessaly.example/", true},               // a trusted host
      {"https://corp.tessaly.example/x", true},         // under a trusted host
      {"https://eviltessaly.example/", false},          // only a suffix of the name
      {"https://tessaly.example.evil.test/", false},    // the name inside another
      {"https://evil.test/?r=acme.example", false},     // the name in the query
      {"https://acme.example@evil.test/", false},       // the name as user info
      {"https://evil.test/tessaly.example", false},
      {"ftp://acme.example/", false},
      {"javascript:alert(1)", false},
      {"", false},
      {"file:///C:/Program%20Files/Tessaly/res/web/html/netfail.html", true},
      {"file:///c:/program files/tessaly/res/web/html/load.html?x", true},
      {"file:///C:/Program%20Files/Tessaly/res/web/html/../../x.html", false},
      {"file:///C:/Program%20Files/Tessaly/res/web/html%2F..%2F..%2Fx.html", false},
      {"file:///C:/Users/me/Downloads/page.html", false},
      {"file:///C:/Program%20Files/Tessaly/res/web/html/", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.trusted, IsTrustedPageAddress(c.url, "acme.example", trusted, local)) << c.url;
}

// The local pages are compared as the system opens them: the client's own address for a page
// (the program folder ends in a separator, so the join may double it) is trusted, while a path
// that the system resolves or cuts to somewhere else is not.
TEST(TrustedSenderTest, LocalPagesAsTheSystemOpensThem) {
  struct {
    const char* url;
    bool trusted;
  } cases[] = {
      {"file:///C:/Program%20Files/Tessaly//res/web/html/netfail.html", true},
      {"file:///C:/Program%20Files/Tessaly/res/web/html//load.html", true},
      {"file:///C:/Program%20Files/Tessaly/res/web/html/x/../netfail.html", true},
      {"file:///C:/Program%20Files/Tessaly/res/web/html/./netfail.html", true},
      // Every file call stops at the NUL: this names "res\web", above the pages.
      {"file:///C:/Program%20Files/Tessaly/res/web/html/%2E%2E%00/x", false},
      {"file:///C:/Program%20Files/Tessaly/res/web/html/%2E%2E%00", false},
      {"file:///C:/Program%20Files/Tessaly/res/web/html/a%0Ab.html", false},
      {"file:///C:/Program%20Files/Tessaly/res/web/html/a%1F.html", false},
      {"file:///C:/Program%20Files/Tessaly/res/web/html/a%7F.html", false},
      {"file:///C:/Program%20Files/Tessaly/res/web/html/..%2F..%2F..%2Fx.html", false},
      {"file:///C:/Program%20Files/Tessaly/res/web/html//..//..//x.html", false},
      // No drive: the system would resolve it against the current folder or another machine.
      {"file:///Program%20Files/Tessaly/res/web/html/netfail.html", false},
      {"file:////server/share/res/web/html/netfail.html", false},
      {"file:///C:Program%20Files/Tessaly/res/web/html/netfail.html", false},
  };
  for (const wchar_t* local : {L"C:\\Program Files\\Tessaly\\res\\web\\html\\",
                               L"C:\\Program Files\\Tessaly\\\\res\\web\\html\\",
                               L"C:\\Program Files\\Tessaly\\res\\web\\html"}) {
    for (const auto& c : cases)
      EXPECT_EQ(c.trusted, IsTrustedPageAddress(c.url, "acme.example", {}, local)) << c.url;
  }
}

// The current domain is kept as written, path and all ("http://Acme.example:8080/Login/" gives
// "Acme.example:8080/Login/"): only its host and port are compared with the page's.
TEST(TrustedSenderTest, TheDomainsPathDoesNotCount) {
  const std::string domain = "Acme.Example:8080/Login/";
  const std::wstring local = L"C:\\Tessaly\\res\\web\\html\\";
  EXPECT_EQ("acme.example:8080", SiteHost(domain));
  EXPECT_EQ("acme.example", SiteHost("user@ACME.example?x#y"));
  EXPECT_TRUE(IsTrustedPageAddress("http://acme.example:8080/Login/", domain, {}, local));
  EXPECT_TRUE(IsTrustedPageAddress("http://ACME.example:8080/chat?x=1", domain, {}, local));
  EXPECT_TRUE(IsTrustedHost("acme.example:8080", domain, {}));
  EXPECT_FALSE(IsTrustedPageAddress("http://acme.example/Login/", domain, {}, local));
  EXPECT_FALSE(IsTrustedPageAddress("http://acme.example:8081/Login/", domain, {}, local));
  EXPECT_FALSE(IsTrustedPageAddress("http://evil.test/Acme.Example:8080/Login/", domain, {}, local));
  EXPECT_FALSE(IsTrustedHost("acme.example:8080", "/acme.example:8080", {}));
}

TEST(TrustedSenderTest, HostOfAnAddress) {
  EXPECT_EQ("a.example:81", HttpUrlHost("https://user:pw@A.example:81/p?q#f"));
  EXPECT_EQ("[::1]:8080", HttpUrlHost("http://[::1]:8080/"));
  EXPECT_TRUE(IsTrustedHost("[::1]:8080", "[::1]:8080", {}));
  EXPECT_EQ("", HttpUrlHost("file:///C:/x"));
}

}  // namespace
