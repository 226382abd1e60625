// The windows that talk to the servers, under test: one loopback server per test program, named
// by a "server_conf.json" written beside the program before the server configuration is first
// read. The realm "0.0.1:PORT" with the company code "127" reaches the server without DNS.
#ifndef TESTS_APP_WINDOW_SERVER_WINDOW_TEST_UTIL_H_
#define TESTS_APP_WINDOW_SERVER_WINDOW_TEST_UTIL_H_

#include <string>

#include "app/utils/http_library.h"
#include "app/utils/server_conf.h"
#include "base/file/file_util.h"
#include "common/loopback_server.h"

namespace server_window_test {

inline test_util::LoopbackServer& Server() {
  static test_util::LoopbackServer* server = new test_util::LoopbackServer();
  return *server;
}

inline std::string Realm() { return "0.0.1:" + std::to_string(Server().port()); }

// Writes the configuration (the realm plus |members|, JSON members with a trailing comma each)
// and loads the HTTP library; once per program, before anything reads the configuration.
inline bool StartServerConf(const std::string& members) {
  static bool started = false;
  if (started)
    return true;
  started = true;
  const std::string json = "{" + members + "\"realmName\":\"" + Realm() + "\"}";
  if (velt::WriteWholeFile(velt::GetCurrentModuleDirectory() + L"server_conf.json", json) !=
      static_cast<int64_t>(json.size()))
    return false;
  if (ServerConf::GetInstance()->GetRealm() != Realm())
    return false;
  if (!http_library::LoadHttpLibrary())
    return false;
  http_library::Init();
  return true;
}

}  // namespace server_window_test

#endif  // TESTS_APP_WINDOW_SERVER_WINDOW_TEST_UTIL_H_
