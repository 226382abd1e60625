#include "app/cef/client_app.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/cef/client_app_browser.h"
#include "app/cef/client_app_other.h"
#include "app/cef/client_app_renderer.h"
#include "app/service/setting_service.h"
#include "app_test_util.h"
#include "include/cef_command_line.h"
#include "include/cef_process_message.h"

namespace {

using orbanel_cef::ClientApp;

CefRefPtr<CefCommandLine> CommandLine(const wchar_t* text) {
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromString(text);
  return command_line;
}

// The switches of a command line in order, as "name" or "name=value".
std::vector<std::wstring> Switches(CefRefPtr<CefCommandLine> command_line) {
  std::vector<CefString> argv;
  command_line->GetArgv(argv);
  std::vector<std::wstring> switches;
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::wstring arg = argv[i].ToWString();
    if (arg.compare(0, 2, L"--") == 0)
      switches.push_back(arg.substr(2));
  }
  return switches;
}

class RecordingRegistrar : public CefSchemeRegistrar {
 public:
  bool AddCustomScheme(const CefString& scheme_name, int options) override {
    return schemes.emplace(scheme_name.ToWString(), options).second;
  }
  std::map<std::wstring, int> schemes;
};

TEST(ClientAppTest, ProcessTypeFromTheTypeSwitch) {
  struct Case {
    const wchar_t* command_line;
    ClientApp::ProcessType type;
  } cases[] = {
      {L"tessaly.exe", ClientApp::BrowserProcess},
      {L"tessaly.exe /afterupdate=1", ClientApp::BrowserProcess},
      {L"tessaly.exe --type=renderer --lang=zh-CN", ClientApp::RendererProcess},
      {L"tessaly.exe --type=gpu-process", ClientApp::OtherProcess},
      {L"tessaly.exe --type=utility", ClientApp::OtherProcess},
      {L"tessaly.exe --type=Renderer", ClientApp::OtherProcess},
      {L"tessaly.exe --type=", ClientApp::OtherProcess},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.type, ClientApp::GetProcessType(CommandLine(c.command_line))) << c.command_line;
}

TEST(ClientAppTest, EveryProcessRegistersBothSchemes) {
  CefRefPtr<ClientApp> apps[] = {new orbanel_cef::ClientAppBrowser(),
                                 new orbanel_cef::ClientAppRenderer(),
                                 new orbanel_cef::ClientAppOther()};
  const std::map<std::wstring, int> expected = {{L"orbanel", 24}, {L"file", 24}};
  for (const auto& app : apps) {
    RecordingRegistrar registrar;
    app->OnRegisterCustomSchemes(&registrar);
    EXPECT_EQ(expected, registrar.schemes);
  }
}

TEST(ClientAppTest, HandlersOfEachProcess) {
  CefRefPtr<orbanel_cef::ClientAppBrowser> browser = new orbanel_cef::ClientAppBrowser();
  EXPECT_EQ(browser.get(), browser->GetBrowserProcessHandler().get());
  EXPECT_EQ(nullptr, browser->GetRenderProcessHandler().get());
  EXPECT_EQ(nullptr, browser->GetResourceBundleHandler().get());

  CefRefPtr<orbanel_cef::ClientAppRenderer> renderer = new orbanel_cef::ClientAppRenderer();
  EXPECT_EQ(renderer.get(), renderer->GetRenderProcessHandler().get());
  EXPECT_EQ(nullptr, renderer->GetBrowserProcessHandler().get());
  EXPECT_EQ(1u, renderer->delegates().size());
  EXPECT_EQ(nullptr, renderer->GetLoadHandler().get());

  CefRefPtr<orbanel_cef::ClientAppOther> other = new orbanel_cef::ClientAppOther();
  EXPECT_EQ(nullptr, other->GetBrowserProcessHandler().get());
  EXPECT_EQ(nullptr, other->GetRenderProcessHandler().get());
}

TEST(ClientAppTest, RendererReportsForeignMessagesAsUnhandled) {
  CefRefPtr<orbanel_cef::ClientAppRenderer> renderer = new orbanel_cef::ClientAppRenderer();
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(L"SomethingElse");
  // Before and after the script engine started (which makes the router).
  EXPECT_FALSE(renderer->OnProcessMessageReceived(nullptr, nullptr, PID_BROWSER, message));
  renderer->OnWebKitInitialized();
  EXPECT_FALSE(renderer->OnProcessMessageReceived(nullptr, nullptr, PID_BROWSER, message));
}

class BrowserSwitchesTest : public ::testing::Test {
 protected:
  // The process's settings live in a temporary user-data folder.
  static void SetUpTestSuite() { app_data_ = new app_test::ScopedLocalAppData(); }
  static void TearDownTestSuite() {
    delete app_data_;
    app_data_ = nullptr;
  }

  std::vector<std::wstring> SwitchesWithProxySetting(int use_proxy, const wchar_t* process_type) {
    SettingService::GetInstance()->document["useProxy"] = use_proxy;
    CefRefPtr<orbanel_cef::ClientAppBrowser> app = new orbanel_cef::ClientAppBrowser();
    CefRefPtr<CefCommandLine> command_line = CommandLine(L"tessaly.exe");
    app->OnBeforeCommandLineProcessing(process_type, command_line);
    return Switches(command_line);
  }

  static app_test::ScopedLocalAppData* app_data_;
};
app_test::ScopedLocalAppData* BrowserSwitchesTest::app_data_ = nullptr;

TEST_F(BrowserSwitchesTest, ProxyOnByDefault) {
  EXPECT_EQ(1, SettingService::GetInstance()->GetInt("useProxy"));
  const std::vector<std::wstring> expected = {L"disable-gpu", L"disable-gpu-compositing",
                                              L"enable-media-stream", L"disable-direct-write"};
  EXPECT_EQ(expected, SwitchesWithProxySetting(1, L""));
}

TEST_F(BrowserSwitchesTest, ProxyOffAddsNoProxyServer) {
  const std::vector<std::wstring> expected = {L"disable-gpu", L"disable-gpu-compositing",
                                              L"enable-media-stream", L"disable-direct-write",
                                              L"no-proxy-server"};
  EXPECT_EQ(expected, SwitchesWithProxySetting(0, L""));
  EXPECT_EQ(expected, SwitchesWithProxySetting(-1, L""));
}

TEST_F(BrowserSwitchesTest, SubProcessesAddNothing) {
  for (const wchar_t* type : {L"renderer", L"gpu-process", L"utility"})
    EXPECT_TRUE(SwitchesWithProxySetting(0, type).empty()) << type;
}

}  // namespace
