/*
 * Decides which server addresses and switches the client uses, looking first at single-value files
 * of the program folder or the parsed "server_conf.json", then falling back to the server_defaults
 * constants. The JSON is read once in the constructor and kept in conf_. The version and publish
 * channel are read lazily and cached, while the "la", domain and "network_test" files are read on
 * every call. The current domain lives in memory, and GetHost and GetCorpCode derive their answers
 * from it.
 */
#include "app/utils/server_conf.h"

#include "app/utils/app_util.h"
#include "app/utils/json_reader.h"
#include "app/utils/program_path.h"
#include "app/utils/server_defaults.h"
#include "base/file/file_util.h"
#include "base/log/log.h"
#include "base/util/string_util.h"

namespace {

ServerConf* g_server_conf = nullptr;

// The leading decimal number of a configuration text; 0 when it starts with no digit.
int LeadingNumber(const std::string& text) {
  int value = 0;
  velt::ParseDecimalInt(text, &value);  // a partial parse is what these files hold
  return value;
}

// The text after the first |scheme| in |domain|; false when it has none.
bool AfterScheme(const std::string& domain, const char* scheme, std::string& rest) {
  const std::string::size_type pos = domain.find(scheme);
  if (pos == std::string::npos)
    return false;
  rest = domain.substr(pos + std::char_traits<char>::length(scheme));
  return true;
}

}  // namespace

ServerConf* ServerConf::GetInstance() {
  // Made by wWinMain on the main thread before any other thread runs; never freed.
  if (!g_server_conf)
    g_server_conf = new ServerConf(velt::GetCurrentModuleDirectory());
  return g_server_conf;
}

ServerConf::ServerConf(const std::wstring& program_dir)
    : program_dir_(program_dir),
      conf_path_(velt::UTF16ToUTF8(JoinPath(program_dir, L"server_conf.json"))) {
  std::string text;
  // Without the file, conf_ stays a null value, so every GetConfString call falls back.
  if (!velt::ReadWholeFile(velt::UTF8ToUTF16(conf_path_), text))
    return;  // no file: the built-in values apply
  std::string error;
  if (!ReadJson(text, conf_, &error))
    VLOG(LV_ERR, "server_conf.json could not be read, built-in values apply: %s", error.c_str());
}

bool ServerConf::ReadProgramFile(const wchar_t* name, std::string& text) const {
  return velt::ReadWholeFile(JoinPath(program_dir_, name), text);
}

bool ServerConf::GetConfString(const char* key, std::string& value) const {
  // Anything but a string (a number, an object, null) counts as missing: asString would throw
  // for some of them, and a number is no address.
  if (!conf_.isObject() || !conf_.isMember(key) || !conf_[key].isString())
    return false;
  value = conf_[key].asString();
  return true;
}

int ServerConf::GetClientVersion() {
  // A value of -1 marks "not read yet". Any read result is kept, even the 0 from text with no
  // leading digit, so the file is read once: "25\n" gives 25 for the rest of the process.
  if (client_version_ == -1) {
    std::string text;
    client_version_ =
        ReadProgramFile(L"version", text) ? LeadingNumber(text) : server_defaults::kClientVersion;
  }
  return client_version_;
}

int ServerConf::GetPublishChannel() {
  // Zero means "not read yet" and is never returned: no file, or text whose number is 0, gives 1,
  // while "3" gives 3.
  if (publish_channel_ <= 0) {
    std::string text;
    publish_channel_ = ReadProgramFile(L"publish", text) ? LeadingNumber(text) : 0;
    if (publish_channel_ == 0)
      publish_channel_ = 1;
  }
  return publish_channel_;
}

bool ServerConf::GetLoginUrl(std::string& url) {
  std::string text;
  // Each source counts only when it has text; an empty "la" falls through to the saved domain
  // file.
  if (ReadProgramFile(L"la", text) && !text.empty()) {
    url = text;
    return true;
  }
  text.clear();
  if (velt::ReadWholeFile(GetDomainConfPath(), text) && !text.empty()) {
    url = text;
    return true;
  }
  if (!GetConfString("loginAddress", url))
    url = server_defaults::kSignUpAddress;
  return false;
}

void ServerConf::GetRealm(std::string& realm) {
  if (!GetConfString("realmName", realm))
    realm = server_defaults::kRealmDomain;
}

std::string ServerConf::GetRealm() {
  std::string realm;
  GetRealm(realm);
  return realm;
}

void ServerConf::GetWebsiteAddress(std::string& address) {
  if (!GetConfString("websiteAddress", address))
    address = server_defaults::kWebsiteAddress;
}

std::string ServerConf::GetUpdateSignerSha256() {
  std::string hash;
  if (!GetConfString("updateSignerSha256", hash)) hash = server_defaults::kUpdateSignerSha256;
  return hash;
}

void ServerConf::GetCheckUpdateAddress(std::string& address) {
  if (!GetConfString("checkUpdateAddress", address))
    address = server_defaults::kCheckUpdateTemplate;
}

bool ServerConf::GetUpdateAllowHttp() const {
  // A missing member reads as null, so it and a non-bool value such as a quoted "true" both give
  // the built-in switch.
  if (!conf_.isObject() || !conf_["updateAllowHttp"].isBool())
    return server_defaults::kUpdateAllowHttp;
  return conf_["updateAllowHttp"].asBool();
}

void ServerConf::GetNetworkTestUrl(std::string& url) {
  std::string text;
  if (ReadProgramFile(L"network_test", text) && !text.empty())
    url = text;
  else
    url = server_defaults::kNetworkTestFileAddress;
}

void ServerConf::GetUploadHostLookupAddress(std::string& address) {
  if (!GetConfString("uploadHostLookupAddress", address))
    address = server_defaults::kUploadHostLookupAddress;
}

void ServerConf::GetObjectStorageAddress(std::string& address) {
  if (!GetConfString("objectStorageAddress", address))
    address = server_defaults::kObjectStorageAddress;
}

std::vector<std::string> ServerConf::GetTrustedHosts() {
  std::vector<std::string> hosts;
  // A present array is used as it stands, even when it yields no entries, with non-string and
  // empty entries dropped; only a missing or non-array member falls back to the realm alone.
  if (conf_.isObject() && conf_.isMember("trustedHosts") && conf_["trustedHosts"].isArray()) {
    for (const Json::Value& entry : conf_["trustedHosts"]) {
      if (entry.isString() && !entry.asString().empty()) hosts.push_back(entry.asString());
    }
    return hosts;
  }
  hosts.push_back(GetRealm());
  return hosts;
}

void ServerConf::GetHost(std::string& host) {
  if (domain_.empty() ||
      (!AfterScheme(domain_, "http://", host) && !AfterScheme(domain_, "https://", host))) {
    host = server_defaults::kWebHost;
  }
}

std::string ServerConf::GetHost() {
  std::string host;
  GetHost(host);
  return host;
}

void ServerConf::GetCorpCode(std::string& code, bool strip) {
  code.clear();
  if (domain_.empty())
    return;
  if (!strip) {
    code = domain_;
    return;
  }
  std::string host;
  if (!AfterScheme(domain_, "http://", host) && !AfterScheme(domain_, "https://", host))
    return;
  const std::string::size_type dot = host.find('.');
  if (dot != std::string::npos)
    code = host.substr(0, dot);
}

void ServerConf::SetDomain(const std::string& domain, bool save) {
  domain_ = domain;
  // An empty domain never touches the saved file, so GetLoginUrl still reads the previously saved
  // one.
  if (save && !domain.empty())
    velt::WriteWholeFile(GetDomainConfPath(), domain);  // a failed write is not reported
}
