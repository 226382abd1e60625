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

TEST(TrustedSenderTest, HostOfAnAddress) {
  EXPECT_EQ("a.example:81", HttpUrlHost("https://user:pw@A.example:81/p?q#f"));
  EXPECT_EQ("[::1]:8080", HttpUrlHost("http://[::1]:8080/"));
  EXPECT_TRUE(IsTrustedHost("[::1]:8080", "[::1]:8080", {}));
  EXPECT_EQ("", HttpUrlHost("file:///C:/x"));
}

}  // namespace
