#ifndef APP_UTILS_SERVER_CONF_H_
#define APP_UTILS_SERVER_CONF_H_

#include <json/json.h>

#include <string>
#include <vector>

// Which servers the client talks to: the optional "server_conf.json" and single-value files
// ("version", "publish", "la", "network_test") of the program folder, the domain saved by the
// domain window, the current domain of this run, and the restart request after a domain switch.
// Every file is optional; without them the built-in defaults (server_defaults.h) apply.
//
// One instance per process, made on the UI thread during start-up and never destroyed.
class ServerConf {
 public:
  static ServerConf* GetInstance();

  // Reads "server_conf.json" of |program_dir| (with its trailing separator). GetInstance uses
  // the program's own folder; tests give a folder of their own.
  explicit ServerConf(const std::wstring& program_dir);
  ServerConf(const ServerConf&) = delete;
  ServerConf& operator=(const ServerConf&) = delete;

  // The client's version code from "version" (its leading number), 24 without the file. Read
  // on the first call and kept.
  int GetClientVersion();

  // The publish channel from "publish": 1 is a release build, other values test builds. A
  // missing file or a 0 gives 1.
  int GetPublishChannel();

  // The start address: "la" of the program folder, else the saved domain. False when neither
  // has text; |url| then holds a fallback that callers do not use.
  bool GetLoginUrl(std::string& url);

  // The realm domain ("realmName" of the configuration, else built in).
  void GetRealm(std::string& realm);
  std::string GetRealm();

  // The website address tested by the network test ("websiteAddress", else built in).
  void GetWebsiteAddress(std::string& address);

  // The update-check address template ("checkUpdateAddress", else built in).
  void GetCheckUpdateAddress(std::string& address);

  // Whether an update installer may come over plain http ("updateAllowHttp", else built in:
  // no). Only test servers, whose certificates the library refuses, need it.
  bool GetUpdateAllowHttp() const;

  // SHA-256 (hexadecimal) of the certificate that must sign a downloaded installer
  // ("updateSignerSha256", else built in; empty trusts none).
  std::string GetUpdateSignerSha256();

  // The network-test file address ("network_test" of the program folder, else built in).
  void GetNetworkTestUrl(std::string& url);

  // The upload-host lookup address without its version query ("uploadHostLookupAddress", else
  // built in).
  void GetUploadHostLookupAddress(std::string& address);

  // The object-storage address that feedback archives are kept under ("objectStorageAddress",
  // else built in).
  void GetObjectStorageAddress(std::string& address);

  // Hosts whose pages may use the client's native functions and open popups inside it, besides
  // the current domain's host ("trustedHosts", an array of host names; else the realm's domain).
  // A name covers the hosts under it too.
  std::vector<std::string> GetTrustedHosts();

  // The current domain without its scheme (a path after the host stays); the built-in web host
  // when there is no current domain or it has no scheme.
  void GetHost(std::string& host);
  std::string GetHost();

  // The company code. Without |strip| the whole current domain; with it the first label of the
  // host ("acme" of "https://acme.tessaly.example"), or "" for a domain without a scheme.
  void GetCorpCode(std::string& code, bool strip);

  // Makes |domain| current; with |save| (and a non-empty domain) also writes it to "domain_cof".
  void SetDomain(const std::string& domain, bool save);

  const std::string& domain() const { return domain_; }

  bool restart_requested() const { return restart_requested_; }
  void set_restart_requested(bool restart) { restart_requested_ = restart; }

 private:
  // The text of a single-value file of the program folder; false when it cannot be read.
  bool ReadProgramFile(const wchar_t* name, std::string& text) const;
  // A string member of the configuration; false when it is missing or no string.
  bool GetConfString(const char* key, std::string& value) const;

  std::wstring program_dir_;
  int client_version_ = -1;
  int publish_channel_ = 0;
  std::string domain_;
  std::string conf_path_;
  Json::Value conf_;
  bool restart_requested_ = false;
};

#endif  // APP_UTILS_SERVER_CONF_H_
