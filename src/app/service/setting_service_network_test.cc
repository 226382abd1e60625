// The settings service's part of the network test: starting it and handling its end.
#include <windows.h>

#include "app/service/setting_service.h"
#include "app/utils/app_util.h"
#include "app/utils/server_conf.h"
#include "base/file/file_util.h"
#include "base/log/log.h"
#include "base/util/string_util.h"
#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"

namespace {

using orbanel_util::NetworkTestParams;
using orbanel_util::NetworkTestType;

constexpr int kNetworkTestCount = 3;

NetworkTestParams MakeNetworkTestParams() {
  ServerConf* conf = ServerConf::GetInstance();
  const std::wstring host = velt::UTF8ToUTF16(HostWithoutPortOrPath(conf->GetHost()));
  std::string website;
  conf->GetWebsiteAddress(website);
  NetworkTestParams params;
  params[0] = host;
  params[1] = GetTimestampedLogPath(kTimestampedLogPing);
  params[2] = L"-n 100";
  params[3] = host;
  params[5] = GetTimestampedLogPath(kTimestampedLogTracert);
  params[6] = velt::UTF8ToUTF16(velt::StringPrintf("%s/api/version/checknetwork", website.c_str()));
  params[7] = GetTimestampedLogPath(kTimestampedLogHttp);
  return params;
}

const char* ResultFormat(NetworkTestType type) {
  switch (type) {
    case orbanel_util::kNetworkTestPing:
      return "Invoke ping result(%d) :\r\n %s";
    case orbanel_util::kNetworkTestTracert:
      return "Invoke tracert result(%d) :\r\n %s";
    default:
      return "Invoke http test result(%d) :\r\n %s";
  }
}

const std::wstring& OutputOf(NetworkTestType type, const NetworkTestParams& params) {
  switch (type) {
    case orbanel_util::kNetworkTestPing:
      return params[1];
    case orbanel_util::kNetworkTestTracert:
      return params[5];
    default:
      return params[7];
  }
}

// Copies |source| into |folder| under its own name, overwriting; paths of MAX_PATH or more are
// not copied. True when copied.
bool CopyIntoFolder(const std::wstring& source, const std::wstring& folder) {
  std::wstring name;
  if (folder.empty() || !velt::ExtractFileName(source, name))
    return false;
  const std::wstring target = folder + name;
  if (source.size() >= MAX_PATH || target.size() >= MAX_PATH)
    return false;
  return ::CopyFileW(source.c_str(), target.c_str(), FALSE) != FALSE;
}

}  // namespace

bool SettingService::StartNetworkTest() {
  if (network_test_state == NetworkTestState::kRunning)
    return true;
  const NetworkTestParams params = MakeNetworkTestParams();
  // Every test reports its end, also one that cannot run, so the count is known before the first
  // start: a test that ends at once can then never be taken for the last one.
  network_tests_finished = 0;
  network_tests_started = kNetworkTestCount;
  network_test_state = NetworkTestState::kRunning;
  const NetworkTestCallback done = [this](NetworkTestType type, int result,
                                          const NetworkTestParams& copy) {
    OnNetworkTestDone(type, result, copy);
  };
  StartPingTest(params, done);
  StartTracertTest(params, done);
  StartHttpTest(done, params);
  return true;
}

void SettingService::OnNetworkTestDone(NetworkTestType type, int result,
                                       const NetworkTestParams& params) {
  if (result != kNetworkTestFinished && result != kNetworkTestFailed)
    return;
  const std::wstring& output = OutputOf(type, params);
  std::string text;
  if (velt::ReadWholeFile(output, text))
    VLOG(LV_APP, ResultFormat(type), result, text.c_str());
  if (type == orbanel_util::kNetworkTestHttp)
    velt::RemoveFile(output);
  if (network_tests_finished.fetch_add(1) + 1 == network_tests_started.load()) {
    network_tests_finished = 0;
    CefPostTask(TID_UI, base::Bind(
                            [](SettingService* service, NetworkTestParams copy) {
                              service->OnNetworkTestsFinished(copy);
                            },
                            this, params));
  }
}

void SettingService::OnNetworkTestsFinished(const NetworkTestParams& params) {
  if (network_test_finished_listener)
    network_test_finished_listener();
  if (!network_test_to_desktop) {
    network_test_state = NetworkTestState::kIdle;
    return;
  }
  const std::wstring desktop = GetDesktopDir();
  // An output leaves the user-data folder only once its copy is on the desktop.
  for (const std::wstring* output : {&params[1], &params[5]}) {
    if (CopyIntoFolder(*output, desktop))
      velt::RemoveFile(*output);
  }
  CopyIntoFolder(GetUserFilePath(kUserFileClientLog), desktop);
  network_test_to_desktop = false;
  network_test_state = NetworkTestState::kFinished;
}
