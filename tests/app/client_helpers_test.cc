// Helpers every part of the client shares when it writes outside text into a script or a log, and
// the small pieces of the browser client that need no engine.
#include <objbase.h>
#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cef/before_close_callbacks.h"
#include "app/cef/client_handler.h"
#include "app/cef/client_request_context_handler.h"
#include "app/cef/window_title.h"
#include "app/utils/audio_devices.h"
#include "app/utils/js_string_escape.h"
#include "app/utils/url_redact.h"

namespace {

TEST(JsStringEscape, EscapesWhatEndsOrBreaksASingleQuotedLiteral) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"", ""},
      {"13800138000", "13800138000"},
      {"a'b", "a\\'b"},
      {"back\\slash", "back\\\\slash"},
      {"\\'", "\\\\\\'"},
      {"line\r\nbreak", "line\\r\\nbreak"},
      {"sep\xE2\x80\xA8par\xE2\x80\xA9", "sep\\u2028par\\u2029"},
      {"中文\"double\"", "中文\"double\""},
      {"\xE2\x80\xA7", "\xE2\x80\xA7"},  // a neighbour of the separators stays
      {"tail\xE2\x80", "tail\xE2\x80"},  // a cut sequence at the end stays as it is
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeJsSingleQuoted(c.in), c.out) << c.in;
}

TEST(JsStringEscape, WideFormMatchesTheNarrowOne) {
  EXPECT_EQ(EscapeJsSingleQuoted(std::wstring(L"it's\\\n\u2028")), L"it\\'s\\\\\\n\\u2028");
}

TEST(UrlRedact, MasksSecretParameterValuesOnly) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"https://h/api/kefu/logout?token=abc", "https://h/api/kefu/logout?token=***"},
      {"https://h/p?a=1&Token=abc&b=2", "https://h/p?a=1&Token=***&b=2"},
      {"https://h/p?key=k&pwd=p&password=q&x=y", "https://h/p?key=***&pwd=***&password=***&x=y"},
      {"https://h/p?tokenid=5&mykey=7", "https://h/p?tokenid=5&mykey=7"},
      {"https://h/p?token=&x=1", "https://h/p?token=&x=1"},
      {"https://h/p?token=abc#frag", "https://h/p?token=***#frag"},
      {"https://h/token=abc", "https://h/token=abc"},
      {"https://h/p?flag&token", "https://h/p?flag&token"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RedactUrlSecrets(std::string(c.in)), c.out) << c.in;
  EXPECT_EQ(RedactUrlSecrets(std::wstring(L"http://h/?pwd=秘密")), L"http://h/?pwd=***");
}

TEST(WindowTitle, DomainTailStartsAtTheScheme) {
  using orbanel_cef::LoadedWindowTitle;
  EXPECT_EQ(LoadedWindowTitle(L"https://a.b/x", "https://acme.tessaly.example"),
            L"CorvaneTessaly - https://acme.tessaly.example");
  // A port must not cut the host away.
  EXPECT_EQ(LoadedWindowTitle(L"http://h:8080/", "http://h:8080"), L"CorvaneTessaly - http://h:8080");
  EXPECT_EQ(LoadedWindowTitle(L"file:///C:/x", "acme.tessaly.example"),
            L"CorvaneTessaly - file://acme.tessaly.example");
  EXPECT_EQ(LoadedWindowTitle(L"about", ""), L"CorvaneTessaly - about");
  EXPECT_EQ(orbanel_cef::LoadingWindowTitle(L"https://x", "https://h"),
            L"CorvaneTessaly - https://h  正在加载中...");
}

TEST(GetUrlParam, TextAfterTheFirstKey) {
  using orbanel_cef::GetUrlParam;
  EXPECT_EQ(GetUrlParam("http://h/f?download=1&x=2", "download"), "1");
  EXPECT_EQ(GetUrlParam("http://h/f?download=abc", "download"), "abc");
  EXPECT_EQ(GetUrlParam("http://h/f?x=2", "download"), "");
  EXPECT_EQ(GetUrlParam("http://h/f?xdownload=7", "download"), "7");
  // A key is text, not a pattern.
  EXPECT_EQ(GetUrlParam("http://h/f?a.b=1", "a(b"), "");
}

TEST(BeforeCloseCallbacks, SubscriptionsEndWithTheirOwnerAlsoDuringANotification) {
  orbanel_cef::BeforeCloseCallbacks callbacks;
  std::vector<std::string> seen;
  orbanel_cef::BeforeCloseCallbacks::Subscription second;
  auto first = callbacks.Add([&](HWND) {
    seen.push_back("first");
    second = orbanel_cef::BeforeCloseCallbacks::Subscription();  // removes the second
  });
  second = callbacks.Add([&](HWND) { seen.push_back("second"); });
  {
    auto third = callbacks.Add([&](HWND) { seen.push_back("third"); });
    EXPECT_EQ(callbacks.size(), 3u);
  }
  EXPECT_EQ(callbacks.size(), 2u);
  callbacks.Notify(nullptr);
  EXPECT_EQ(seen, std::vector<std::string>{"first"});
  EXPECT_EQ(callbacks.size(), 1u);
  callbacks.Notify(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "first"}));
}

TEST(AudioDevices, AppendsNamedDevicesAndSaysWhetherItAddedAny) {
  ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  std::vector<AudioDevice> devices = {{L"kept", L"kept"}};
  const bool added = EnumAudioCaptureDevices(devices);
  EXPECT_EQ(added, devices.size() > 1);
  EXPECT_EQ(devices.front().first, L"kept");
  for (const AudioDevice& device : devices) EXPECT_FALSE(device.first.empty());
  ::CoUninitialize();
}

// The request contexts let Flash run without a click; every other plugin keeps its policy.
TEST(ClientRequestContextHandler, AllowsFlashWithoutAClickOnly) {
  struct Case {
    const char* mime_type;
    PluginPolicy before;
    PluginPolicy after;
    bool changed;
  } cases[] = {
      {"application/x-shockwave-flash", PLUGIN_POLICY_DETECT_IMPORTANT, PLUGIN_POLICY_ALLOW, true},
      {"application/x-shockwave-flash", PLUGIN_POLICY_BLOCK, PLUGIN_POLICY_ALLOW, true},
      {"application/x-shockwave-flash", PLUGIN_POLICY_ALLOW, PLUGIN_POLICY_ALLOW, false},
      {"application/pdf", PLUGIN_POLICY_BLOCK, PLUGIN_POLICY_BLOCK, false},
      {"application/x-shockwave-flash2", PLUGIN_POLICY_DISABLE, PLUGIN_POLICY_DISABLE, false},
  };
  CefRefPtr<ClientRequestContextHandler> handler = new ClientRequestContextHandler();
  for (const Case& c : cases) {
    PluginPolicy policy = c.before;
    EXPECT_EQ(handler->OnBeforePluginLoad(c.mime_type, "", true, "", nullptr, &policy), c.changed)
        << c.mime_type;
    EXPECT_EQ(policy, c.after) << c.mime_type;
  }
}

// What the sound window was sent, in order.
std::vector<UINT> g_sound_messages;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == MCI_STOP || message == MCI_CLOSE || message == WM_CLOSE)
    g_sound_messages.push_back(message);
  return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

// Closing stops the sound and releases the device, in that order, and leaves the window to the
// browser client; without a window there is nothing to send.
TEST(SoundWindow, CloseStopsThenClosesTheDeviceAndKeepsTheWindow) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = RecordingProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"SoundWindowRecorder";
  ::RegisterClassW(&wc);
  HWND hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                wc.hInstance, nullptr);
  ASSERT_NE(hwnd, nullptr);
  orbanel_cef::SoundWindow sound;
  sound.window = hwnd;
  sound.play_state = 2;
  sound.file_name = L"new_msg_come.mp3";
  bool completed = false;
  sound.on_complete = [&completed] { completed = true; };
  g_sound_messages.clear();
  sound.Close();
  EXPECT_EQ(g_sound_messages, (std::vector<UINT>{MCI_STOP, MCI_CLOSE}));
  EXPECT_EQ(sound.play_state, 0);
  EXPECT_FALSE(sound.on_complete);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(::IsWindow(hwnd));

  orbanel_cef::SoundWindow none;
  none.play_state = 1;
  g_sound_messages.clear();
  none.Close();
  EXPECT_TRUE(g_sound_messages.empty());
  EXPECT_EQ(none.play_state, 0);
  ::DestroyWindow(hwnd);
}

}  // namespace
