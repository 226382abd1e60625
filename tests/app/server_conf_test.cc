/*
 * Checks how ServerConf builds the client's server settings from optional files in the program
 * folder and from a domain saved in the user data folder. Whenever a file is absent, empty or
 * unusable, it falls back to the server_defaults constants. Each test writes its files through the
 * fixture and then constructs a fresh ServerConf, so that instance sees them. The domain given to
 * SetDomain decides what GetHost, GetCorpCode and GetLoginUrl return, and with the save flag it
 * outlives the instance.
 */
#include "app/utils/server_conf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/utils/server_defaults.h"
#include "app_test_util.h"
#include "base/file/file_util.h"

namespace {

// Each test gets its own fixture, so program_ is a new temporary program folder per test.
// app_data_ provides the user data folder whose domain_cof file SetDomain writes.
class ServerConfTest : public ::testing::Test {
 protected:
  // Writes a file of the program folder.
  void WriteProgramFile(const wchar_t* name, const std::string& bytes) {
    // The write must report exactly bytes.size() bytes. An ASSERT in a void helper only leaves the
    // helper, so a failed write is recorded but the calling test goes on.
    ASSERT_EQ(static_cast<int64_t>(bytes.size()),
              velt::WriteWholeFile(program_dir() + name, bytes));
  }
  // The trailing backslash lets callers append a bare file name such as L"version".
  std::wstring program_dir() const { return program_.path() + L"\\"; }

  app_test::ScopedTempDir program_;
  app_test::ScopedLocalAppData app_data_;
};

// With an empty program folder, version 24 and publish channel 1 are the built-in values.
TEST_F(ServerConfTest, WithoutFilesEverythingIsBuiltIn) {
  ServerConf conf(program_dir());
  EXPECT_EQ(24, conf.GetClientVersion());
  EXPECT_EQ(1, conf.GetPublishChannel());
  std::string text;
  conf.GetRealm(text);
  EXPECT_EQ(server_defaults::kRealmDomain, text);
  conf.GetWebsiteAddress(text);
  EXPECT_EQ(server_defaults::kWebsiteAddress, text);
  conf.GetCheckUpdateAddress(text);
  EXPECT_EQ(server_defaults::kCheckUpdateTemplate, text);
  conf.GetNetworkTestUrl(text);
  EXPECT_EQ(server_defaults::kNetworkTestFileAddress, text);
  EXPECT_EQ(server_defaults::kWebHost, conf.GetHost());
  // No la file and no domain means no login URL, so this returns false, yet text is still filled
  // with the sign-up address.
  EXPECT_FALSE(conf.GetLoginUrl(text));
  EXPECT_EQ(server_defaults::kSignUpAddress, text);
  EXPECT_TRUE(conf.domain().empty());
  EXPECT_FALSE(conf.restart_requested());
}

TEST_F(ServerConfTest, BuiltInAddressesStayOnTheReservedDomain) {
  for (const char* address :
       {server_defaults::kRealmDomain, server_defaults::kWebHost, server_defaults::kWebsiteAddress,
        server_defaults::kSignUpAddress, server_defaults::kCheckUpdateTemplate,
        server_defaults::kNetworkTestFileAddress}) {
    std::string host = address;
    const auto scheme = host.find("://");
    if (scheme != std::string::npos)
      host = host.substr(scheme + 3);
    host = host.substr(0, host.find('/'));
    EXPECT_EQ(".example", host.substr(host.size() - 8)) << address;
  }
  // Besides the domain, the built-in network test file and update check paths must keep these
  // exact paths, including the two printf-style fields of the check template.
  EXPECT_NE(std::string::npos,
            std::string(server_defaults::kNetworkTestFileAddress).find("/trov/network_test_20170216"));
  EXPECT_NE(std::string::npos, std::string(server_defaults::kCheckUpdateTemplate)
                                   .find("/api/version/pc/check?version=%d&code=%s"));
}

// The first number in the file is taken. Leading spaces and a minus sign are kept, a line end
// after the digits is ignored, and text without a number gives 0. A value too large for an int,
// such as 99999999999, is clamped to 2147483647.
TEST_F(ServerConfTest, VersionFileGivesItsLeadingNumber) {
  struct Case {
    const char* text;
    int version;
  } cases[] = {
      {"25\n", 25}, {"25\r\n", 25}, {"31", 31}, {"  7", 7}, {"-3", -3},
      {"abc", 0},   {"", 0},        {"99999999999", 2147483647},
  };
  for (const Case& c : cases) {
    WriteProgramFile(L"version", c.text);
    ServerConf conf(program_dir());
    EXPECT_EQ(c.version, conf.GetClientVersion()) << c.text;
  }
}

// The version is kept from the first read, so rewriting the file has no effect on an existing
// instance.
TEST_F(ServerConfTest, VersionIsReadOnce) {
  WriteProgramFile(L"version", "25\n");
  ServerConf conf(program_dir());
  EXPECT_EQ(25, conf.GetClientVersion());
  WriteProgramFile(L"version", "26\n");
  EXPECT_EQ(25, conf.GetClientVersion());
}

// "0", non-numeric and empty text all give the default channel 1, while "2" with a CRLF line end
// gives 2.
TEST_F(ServerConfTest, PublishChannel) {
  struct Case {
    const char* text;
    int channel;
  } cases[] = {{"0", 1}, {"1", 1}, {"2\r\n", 2}, {"abc", 1}, {"", 1}};
  for (const Case& c : cases) {
    WriteProgramFile(L"publish", c.text);
    ServerConf conf(program_dir());
    EXPECT_EQ(c.channel, conf.GetPublishChannel()) << c.text;
  }
}

// The file may start with a // comment line. Each key present replaces only its own built-in
// value.
TEST_F(ServerConfTest, ConfigurationKeysOverrideDefaults) {
  WriteProgramFile(L"server_conf.json",
                   "// local fake server\n"
                   "{\"websiteAddress\": \"http://127.0.0.1:8080\",\n"
                   " \"realmName\": \"local.test\",\n"
                   " \"checkUpdateAddress\": \"http://127.0.0.1:8080/check?v=%d&c=%s\",\n"
                   " \"loginAddress\": \"http://127.0.0.1:8080/login\"}");
  ServerConf conf(program_dir());
  std::string text;
  EXPECT_EQ("local.test", conf.GetRealm());
  conf.GetWebsiteAddress(text);
  EXPECT_EQ("http://127.0.0.1:8080", text);
  conf.GetCheckUpdateAddress(text);
  EXPECT_EQ("http://127.0.0.1:8080/check?v=%d&c=%s", text);
  // The configured login address is only a fallback that the caller does not use.
  EXPECT_FALSE(conf.GetLoginUrl(text));
  EXPECT_EQ("http://127.0.0.1:8080/login", text);
}

// A valid object with some keys uses those keys and keeps built-ins for the rest. A cut-off
// object, an array, a bare number or empty text all give every built-in.
TEST_F(ServerConfTest, PartialBrokenAndOddConfigurations) {
  struct Case {
    const char* json;
    const char* realm;
    const char* website;
  } cases[] = {
      {"{\"realmName\": \"only.realm\"}", "only.realm", server_defaults::kWebsiteAddress},
      {"{\"realmName\": \"cut", server_defaults::kRealmDomain, server_defaults::kWebsiteAddress},
      {"[\"realmName\", \"x\"]", server_defaults::kRealmDomain, server_defaults::kWebsiteAddress},
      {"42", server_defaults::kRealmDomain, server_defaults::kWebsiteAddress},
      {"", server_defaults::kRealmDomain, server_defaults::kWebsiteAddress},
      // Wrong types count as missing rather than throwing.
      {"{\"realmName\": 5, \"websiteAddress\": {\"a\": 1}}", server_defaults::kRealmDomain,
       server_defaults::kWebsiteAddress},
      {"{\"realmName\": null}", server_defaults::kRealmDomain, server_defaults::kWebsiteAddress},
  };
  for (const Case& c : cases) {
    WriteProgramFile(L"server_conf.json", c.json);
    ServerConf conf(program_dir());
    std::string website;
    conf.GetWebsiteAddress(website);
    EXPECT_EQ(c.realm, conf.GetRealm()) << c.json;
    EXPECT_EQ(c.website, website) << c.json;
  }
}

// With 1000 levels of nesting, the whole file is rejected: even the third text, whose realmName is
// valid at the top level, yields the built-in realm, and nothing throws.
TEST_F(ServerConfTest, DeepNestingGivesBuiltInsWithoutThrowing) {
  const std::string deep_array(1000, '[');
  std::string deep_object;
  for (int i = 0; i < 1000; ++i)
    deep_object += "{\"a\":";
  for (const std::string& json :
       {deep_array + std::string(1000, ']'), deep_array,
        "{\"realmName\": \"x.realm\", \"more\": " + deep_object + "1" +
            std::string(1000, '}') + "}"}) {
    WriteProgramFile(L"server_conf.json", json);
    std::unique_ptr<ServerConf> conf;
    ASSERT_NO_THROW(conf = std::make_unique<ServerConf>(program_dir()));
    EXPECT_EQ(server_defaults::kRealmDomain, conf->GetRealm());
  }
}

// A folder with the configuration file's name cannot be read as a file; construction must not
// throw and gives built-ins.
TEST_F(ServerConfTest, FolderInTheFilesPlaceGivesBuiltIns) {
  ASSERT_TRUE(velt::CreateDirectoryTree(program_dir() + L"server_conf.json"));
  std::unique_ptr<ServerConf> conf;
  ASSERT_NO_THROW(conf = std::make_unique<ServerConf>(program_dir()));
  EXPECT_EQ(server_defaults::kRealmDomain, conf->GetRealm());
}

// A non-empty la file wins over the domain. An empty la file is skipped. The domain saved by the
// first instance with save set to true is found again by later instances.
TEST_F(ServerConfTest, LoginUrlPrefersLaThenSavedDomain) {
  std::string url;
  {
    ServerConf conf(program_dir());
    conf.SetDomain("https://acme.tessaly.example", true);
    EXPECT_TRUE(conf.GetLoginUrl(url));
    EXPECT_EQ("https://acme.tessaly.example", url);
  }
  WriteProgramFile(L"la", "");  // empty: falls through to the saved domain
  {
    ServerConf conf(program_dir());
    EXPECT_TRUE(conf.GetLoginUrl(url));
    EXPECT_EQ("https://acme.tessaly.example", url);
  }
  WriteProgramFile(L"la", "http://127.0.0.1:9000/login\n");
  {
    ServerConf conf(program_dir());
    EXPECT_TRUE(conf.GetLoginUrl(url));
    // The la content is returned byte for byte, including its trailing line end.
    EXPECT_EQ("http://127.0.0.1:9000/login\n", url);  // used unchanged
  }
}

// SetDomain with false changes only memory. With true, it writes the domain to domain_cof in the
// user data folder, with no line end added.
TEST_F(ServerConfTest, SetDomainSavesWithoutLineEnd) {
  ServerConf conf(program_dir());
  const std::wstring path = app_data_.user_data() + L"\\domain_cof";
  conf.SetDomain("http://one.test", false);
  EXPECT_EQ("http://one.test", conf.domain());
  EXPECT_FALSE(app_test::FileExists(path));

  conf.SetDomain("https://two.test", true);
  std::string saved;
  ASSERT_TRUE(velt::ReadWholeFile(path, saved));
  EXPECT_EQ("https://two.test", saved);

  // Clearing the domain empties it in memory but leaves the previously saved file as it was.
  conf.SetDomain("", true);  // an empty domain is not saved
  EXPECT_TRUE(conf.domain().empty());
  ASSERT_TRUE(velt::ReadWholeFile(path, saved));
  EXPECT_EQ("https://two.test", saved);

  conf.set_restart_requested(true);
  EXPECT_TRUE(conf.restart_requested());
}

// An empty network_test file counts as absent and gives the built-in address.
TEST_F(ServerConfTest, NetworkTestUrlFile) {
  WriteProgramFile(L"network_test", "");
  {
    ServerConf conf(program_dir());
    std::string url;
    conf.GetNetworkTestUrl(url);
    EXPECT_EQ(server_defaults::kNetworkTestFileAddress, url);
  }
  WriteProgramFile(L"network_test", "http://127.0.0.1:8080/file");
  ServerConf conf(program_dir());
  std::string url;
  conf.GetNetworkTestUrl(url);
  EXPECT_EQ("http://127.0.0.1:8080/file", url);
}

// One instance serves all cases, and each SetDomain replaces the previous domain. A domain with a
// scheme gives everything after "://" as host, path included. Without a scheme, the built-in host
// is kept and the stripped code is empty. GetCorpCode with false always returns the domain
// unchanged.
TEST_F(ServerConfTest, HostAndCompanyCode) {
  struct Case {
    const char* domain;
    const char* host;
    const char* code_stripped;
  } cases[] = {
      {"", server_defaults::kWebHost, ""},
      {"https://acme.tessaly.example", "acme.tessaly.example", "acme"},
      {"http://acme.tessaly.example", "acme.tessaly.example", "acme"},
      {"https://acme.tessaly.example/app/", "acme.tessaly.example/app/", "acme"},
      {"acme.tessaly.example", server_defaults::kWebHost, ""},
      {"http://localhost:8080", "localhost:8080", ""},
  };
  ServerConf conf(program_dir());
  for (const Case& c : cases) {
    conf.SetDomain(c.domain, false);
    std::string text;
    conf.GetHost(text);
    EXPECT_EQ(c.host, text) << c.domain;
    conf.GetCorpCode(text, true);
    EXPECT_EQ(c.code_stripped, text) << c.domain;
    conf.GetCorpCode(text, false);
    EXPECT_EQ(c.domain, text) << c.domain;
  }
}

}  // namespace
