// The bridge's two handlers as the router offers them a query: the message handler first, then
// the settings handler; a query neither claims is declined (the page sees failure -1).
#include <gtest/gtest.h>

#include <string>

#include "app/cef/handler/bridge_handler.h"
#include "app/cef/handler/msg_handler.h"
#include "app/cef/handler/setting_handler.h"
#include "fake_bridge_services.h"
#include "uikit/image_view/image_file_name.h"

namespace {

using bridge_test::FakeBridgeServices;
using bridge_test::RecordingCallback;

// Capability flags the login answer must carry verbatim after "ok:"; both login checks compare
// against this whole text, so any change in member order or spacing on the handler side fails
// them.
constexpr char kCapabilities[] =
    R"({"audioH5":true,"flash":true,"imageView":false,"screenshotV2":true,"supportVoip":true})";

// Fixture that builds one fake service set and the three handlers on it, so each test checks both
// what the page was told and which service calls were logged.
class BridgeHandlersTest : public ::testing::Test {
 protected:
  // What the page sees: "kept", "declined", "ok:<text>" or "fail:<code>".
  std::string Offer(const std::string& request,
                    const orbanel_cef::QueryOrigin& origin = orbanel_cef::QueryOrigin()) {
    CefRefPtr<RecordingCallback> callback = new RecordingCallback();
    orbanel_cef::BridgeRequest parsed;
    // Short-circuit order matters: the settings handler is asked only when parsing succeeded and
    // the message handler did not claim the query, so a type both could read goes to the message
    // handler.
    bool claimed = orbanel_cef::ParseBridgeRequest(request, parsed) &&
                   (msg_.Handle(parsed, origin, callback.get()) ||
                    settings_.Handle(parsed, origin, callback.get()));
    // An unclaimed query must not also have been answered; a handler that answered and then
    // returned false fails here.
    if (!claimed) {
      EXPECT_EQ(0, callback->answers) << request;
      return "declined";
    }
    // More than one answer to the same query counts as a failure even when the last answer is
    // right.
    EXPECT_LE(callback->answers, 1) << request;
    // Claimed with no answer yet, as when the callback is held for a later screenshot or audio
    // result.
    if (callback->answers == 0) return "kept";
    return callback->success ? "ok:" + callback->text : "fail:" + std::to_string(callback->code);
  }

  // The same through the one handler the program gives the router after the sender check.
  std::string OfferToRouterHandler(const std::string& request) {
    CefRefPtr<RecordingCallback> callback = new RecordingCallback();
    // Null browser and frame, query id 1 and a non-persistent query: the router handler must cope
    // without a frame, and its verdict has to match Offer's for every case.
    if (!bridge_.OnQuery(nullptr, nullptr, 1, CefString(request), false, callback.get())) {
      EXPECT_EQ(0, callback->answers) << request;
      return "declined";
    }
    EXPECT_LE(callback->answers, 1) << request;
    if (callback->answers == 0) return "kept";
    return callback->success ? "ok:" + callback->text : "fail:" + std::to_string(callback->code);
  }

  // Declared before the handlers so it is constructed first; members initialise in declaration
  // order and each handler is built from it.
  FakeBridgeServices services_;
  orbanel_cef::MsgHandler msg_{services_};
  orbanel_cef::SettingHandler settings_{services_};
  orbanel_cef::BridgeHandler bridge_{services_};
};

// One row of the table: the raw query text, the expected Offer result and one call that must
// appear in the log.
struct Case {
  const char* request;
  const char* answer;
  const char* call;  // a service call the request must make, or ""
};

TEST_F(BridgeHandlersTest, EveryRequestGetsItsAnswer) {
  // Non-objects, unknown types and a type with the wrong case are declined. Every image view row
  // is declined, but only the lower-case https address reaches the image service, so some rows
  // make their call while the page still sees failure. sendDigit "57" logs 53, the code of its
  // first character.
  const Case cases[] = {
      {"", "declined", ""},
      {"[1,2]", "declined", ""},
      {"null", "declined", ""},
      {"\"image\"", "declined", ""},
      {R"({"type":"app","fn":"getAppVersion","params":{}})", "declined", ""},
      {R"({"type":"Image","fn":"screenshot"})", "declined", ""},
      {R"({"type":"image","fn":"view","params":{"url":"https://a.example/p.jpg"}})", "declined",
       "image https://a.example/p.jpg"},
      {R"({"type":"image","fn":"view","params":{"url":"HTTPS://a.example/p.jpg"}})", "declined",
       ""},
      {R"({"type":"image","fn":"view","params":{"url":"//a.example/p.jpg"}})", "declined", ""},
      {R"({"type":"image","fn":"screenshot"})", "kept", "screenshot"},
      {R"({"type":"image","fn":"setScreenshotAutoHidden","params":{"hidden":true}})", "declined",
       "save shot_hidden=1"},
      {R"({"type":"image","fn":"other"})", "declined", ""},
      {R"({"type":"audio","fn":"playAudio","params":{"url":"x"}})", "kept", ""},
      {R"({"type":"notify","fn":"anything","params":{}})", "ok:200", "pending "},
      {R"({"type":"networkstatus","status":"kicked","ext":{"staffname":"Li","staffstatus":2}})",
       "kept", "network kicked,Li"},
      {R"({"type":"onlinestatus","status":0})", "declined", ""},
      {R"({"type":"onlinestatus","status":6})", "declined", ""},
      {R"({"type":"onlinestatus","status":4})", "kept", "tray 3"},
      {R"({"type":"onlinestatus","status":1})", "kept", "tray 0"},
      {R"({"type":"read"})", "ok:200", "clear pending"},
      {R"({"type":"user","fn":"logout","params":{"uid":"7"}})", "ok:200", "close all"},
      {R"({"type":"user","fn":"redirectLogin","params":{"url":"/x"}})", "ok:200",
       "load https://acme.tessaly.example/failed"},
      {R"({"type":"user","fn":"redirectHome"})", "ok:200", "load https://acme.tessaly.example"},
      {R"({"type":"user","fn":"whatever"})", "ok:200", ""},
      {R"({"type":"chatHelper","fn":"sendMessage","params":{"messageContent":"hi",
           "sendImmediately":1}})", "declined", "chat send hi,1"},
      {R"({"type":"setting","fn":"testNetwork","params":{}})", "ok:", "network test"},
      {R"({"type":"setting","fn":"getSettings","params":{}})", "fail:-1", ""},
      {R"({"type":"setting","fn":"saveSettings","params":{"a":1}})", "fail:-1", ""},
      {R"({"type":"voip","fn":"logout"})", "ok:", "voip logout"},
      {R"({"type":"voip","fn":"hangUpCall"})", "fail:-1", "hangup (current)"},
      {R"({"type":"voip","fn":"acceptCall","params":{"callID":"c9"}})", "ok:", "accept c9"},
      {R"({"type":"voip","fn":"sendDigit","params":{"callID":"c9","digit":""}})", "ok:",
       "digit c9,0"},
      {R"({"type":"voip","fn":"sendDigit","params":{"callID":"c9","digit":"57"}})", "ok:",
       "digit c9,53"},
      {R"({"type":"voip","fn":"detectAudioDevice"})", "ok:", "mic ok"},
      {R"({"type":"voip","fn":"unknown"})", "ok:", ""},
      {R"({"type":"misc","fn":"feedback","params":{"f":"log1","b":"bucket"}})", "ok:200",
       "feedback log1"},
      {R"({"type":"misc","fn":"other"})", "ok:200", ""},
      // Members of the wrong kind: declined rather than guessed.
      {R"({"type":["image"],"fn":"screenshot"})", "declined", ""},
      {R"({"type":"image","fn":"screenshot","params":[]})", "declined", ""},
      {R"({"type":"image","fn":"view","params":{"url":{"a":1}}})", "declined", ""},
      {R"({"type":"onlinestatus","status":"4"})", "declined", ""},
      {R"({"type":"networkstatus","status":"kicked","ext":"x"})", "declined", ""},
  };
  // Each row runs through both paths with the call log cleared first, so a Called check sees only
  // the calls of that pass and both paths must log the same call.
  for (const Case& c : cases) {
    services_.calls.clear();
    EXPECT_EQ(c.answer, Offer(c.request)) << c.request;
    // An empty call field checks nothing, so it does not prove that no service was called.
    if (*c.call) {
      EXPECT_TRUE(services_.Called(c.call)) << c.request << " should call " << c.call;
    }
    services_.calls.clear();
    EXPECT_EQ(c.answer, OfferToRouterHandler(c.request)) << c.request;
    if (*c.call) {
      EXPECT_TRUE(services_.Called(c.call)) << c.request << " should call " << c.call;
    }
  }
}

// The parameters must end up in the params member and be gone from root, while other members such
// as status stay readable in root.
TEST(BridgeRequestTest, TheParametersAreHeldOnceOutsideTheDocument) {
  const std::string big(100000, 'x');
  orbanel_cef::BridgeRequest request;
  ASSERT_TRUE(orbanel_cef::ParseBridgeRequest(
      R"({"type":"voip","fn":"login","status":3,"params":{"voipUser":")" + big + R"("}})",
      request));
  EXPECT_EQ(big, request.params["voipUser"].asString());
  EXPECT_FALSE(request.root.isMember("params"));
  EXPECT_EQ(3, request.root["status"].asInt());
  EXPECT_EQ("voip", request.type);

  struct ParamsCase {
    const char* text;
    bool reads;
    const char* params;  // the parameters as written back, when it reads
  };
  // Absent or null params reads as an empty object; params of any kind other than an object makes
  // the whole request unreadable, not just its parameters.
  const ParamsCase cases[] = {
      {R"({"type":"read"})", true, "{}"},
      {R"({"type":"read","params":null})", true, "{}"},
      {R"({"type":"read","params":{}})", true, "{}"},
      {R"({"type":"read","params":{"a":[1]}})", true, R"({"a":[1]})"},
      {R"({"type":"read","params":[]})", false, ""},
      {R"({"type":"read","params":"x"})", false, ""},
      {R"({"type":"read","params":0})", false, ""},
  };
  Json::StreamWriterBuilder writer;
  // No indentation gives one-line output, so {"a":[1]} compares as exact text.
  writer["indentation"] = "";
  for (const ParamsCase& c : cases) {
    orbanel_cef::BridgeRequest parsed;
    ASSERT_EQ(c.reads, orbanel_cef::ParseBridgeRequest(c.text, parsed)) << c.text;
    if (!c.reads) continue;
    // params is an object in every readable case, including the absent and null ones.
    EXPECT_TRUE(parsed.params.isObject()) << c.text;
    EXPECT_EQ(c.params, Json::writeString(writer, parsed.params)) << c.text;
    EXPECT_FALSE(parsed.root.isMember("params")) << c.text;
  }
}

// Login answers the capability text and, with role 1 and chat helper authority, closes the
// connection box and posts the chat helper login step.
TEST_F(BridgeHandlersTest, LoginClosesTheConnectionBoxAndAnswersTheCapabilities) {
  const std::string login =
      R"({"type":"user","fn":"login","params":{"uid":"7","hostname":"h","role":1,
          "chatHelperAuthority":true}})";
  EXPECT_EQ(std::string("ok:") + kCapabilities, Offer(login));
  EXPECT_TRUE(services_.Called("close connection box"));
  EXPECT_TRUE(services_.Called("chat helper after login"));
  // Authority is kept in a fake field rather than in the call log, so it is read directly.
  EXPECT_TRUE(services_.chat_helper_authority);

  // Online status 4 takes the authority away and closes the helper.
  EXPECT_EQ("kept", Offer(R"({"type":"onlinestatus","status":4})"));
  EXPECT_FALSE(services_.chat_helper_authority);
  EXPECT_TRUE(services_.Called("close chat helper"));

  // A role without the chat helper clears the flag and posts nothing.
  services_.calls.clear();
  // Role 5 with authority true in params: the flag still ends false, so the role decides it
  // together with the params flag.
  EXPECT_EQ(std::string("ok:") + kCapabilities,
            Offer(R"({"type":"user","fn":"login","params":{"role":5,"chatHelperAuthority":true}})"));
  EXPECT_FALSE(services_.chat_helper_authority);
  EXPECT_FALSE(services_.Called("chat helper after login"));
}

TEST_F(BridgeHandlersTest, NotifyFollowsTheSoundAndBubbleSettings) {
  // Not a real window; it only has to equal or differ from the fake's foreground handle.
  HWND main_window = reinterpret_cast<HWND>(0x1234);
  orbanel_cef::QueryOrigin origin;
  origin.window = main_window;
  // Ends in the same path as rurl, so with this window in front the third case expects nothing at
  // all.
  origin.page_url = "https://acme.tessaly.example/chat/42";
  const std::string notify =
      R"({"type":"notify","params":{"title":"t","options":{"body":"b","rurl":"/chat/42"}}})";
  struct {
    int sound, bubble;
    HWND foreground;
    const char* rurl_note;
    bool sound_played, notice_shown, flashed;
  } cases[] = {
      {1, 1, nullptr, "another window in front", true, true, true},
      {0, 0, main_window, "both off: still flash and blink", false, false, true},
      {1, 0, main_window, "looking at this chat: nothing", false, false, false},
      {0, 1, nullptr, "bubble only", false, true, true},
  };
  for (const auto& c : cases) {
    services_.calls.clear();
    services_.settings["soundNotice"] = c.sound;
    services_.settings["bubbleNotice"] = c.bubble;
    services_.foreground = c.foreground;
    EXPECT_EQ("ok:200", Offer(notify, origin)) << c.rurl_note;
    EXPECT_EQ(c.sound_played, services_.Called("sound")) << c.rurl_note;
    // The fake returns 20 from GetBubbleSecond and the notice is expected with 20000, so seconds
    // are passed on as milliseconds.
    EXPECT_EQ(c.notice_shown, services_.Called("notice /chat/42 20000")) << c.rurl_note;
    EXPECT_EQ(c.flashed, services_.Called("flash")) << c.rurl_note;
    // A pending message is set exactly when the taskbar flashes, in all four cases.
    EXPECT_EQ(c.flashed, services_.Called("pending /chat/42")) << c.rurl_note;
  }
}

// Zero audio devices fails the login with -1 and tells the frame before any VoIP login is tried.
TEST_F(BridgeHandlersTest, VoipLoginWithoutMicrophoneFailsAndTellsTheFrame) {
  services_.audio_devices = 0;
  EXPECT_EQ("fail:-1", Offer(R"({"type":"voip","fn":"login","params":{"voipUser":"u"}})"));
  EXPECT_TRUE(services_.Called("mic not found"));
  // The text the fake would log had login gone ahead with no password or key.
  EXPECT_FALSE(services_.Called("voip login u,,"));

  services_.audio_devices = 1;
  // A non-zero VoIP result reaches the page as the failure code, here -7.
  services_.voip_result = -7;
  EXPECT_EQ("fail:-7", Offer(R"({"type":"voip","fn":"login","params":{"voipUser":"u",
                                 "voipPwd":"p","voipKey":"k"}})"));
  EXPECT_TRUE(services_.Called("voip login u,p,k"));
}

// The rows refuse an f with path separators or parent steps, a b with a dot or slash, and an empty
// b or f.
TEST_F(BridgeHandlersTest, FeedbackNamesAreCheckedAndWithoutUploadHostItIsDeclined) {
  const struct {
    const char* params;
    const char* answer;
  } cases[] = {
      {R"({"b":"logs-1","f":"pc_7_1.log"})", "ok:200"},
      {R"({"b":"logs-1","f":"..\\..\\x"})", "fail:-1"},
      {R"({"b":"logs-1","f":"a/b"})", "fail:-1"},
      {R"({"b":"evil.test/x","f":"a"})", "fail:-1"},
      {R"({"b":"evil.test","f":"a"})", "fail:-1"},
      {R"({"b":"","f":"a"})", "fail:-1"},
      {R"({"b":"logs","f":""})", "fail:-1"},
  };
  for (const auto& c : cases) {
    services_.calls.clear();
    EXPECT_EQ(c.answer, Offer(std::string(R"({"type":"misc","fn":"feedback","params":)") +
                              c.params + "}"))
        << c.params;
    // A refused name makes no service call at all; only the accepted row reaches StartFeedback.
    EXPECT_EQ(std::string(c.answer) == "ok:200", !services_.calls.empty()) << c.params;
  }
  // When StartFeedback reports false the query is declined rather than answered with a failure.
  services_.feedback_started = false;
  EXPECT_EQ("declined",
            Offer(R"({"type":"misc","fn":"feedback","params":{"b":"logs","f":"a.log"}})"));
}

// Password and key values must not appear in the logged text while the user name still does.
TEST(BridgeLogTest, VoipSecretsAreBlankedInTheLog) {
  Json::Value params;
  params["voipUser"] = "agent";
  params["voipPwd"] = "s3cret";
  params["voipKey"] = "k3y";
  const std::string text = orbanel_cef::ParamsForLog(params);
  EXPECT_NE(std::string::npos, text.find("agent"));
  EXPECT_EQ(std::string::npos, text.find("s3cret"));
  EXPECT_EQ(std::string::npos, text.find("k3y"));
}

// Built with JsonCpp so backslashes and other characters in a URL are escaped into valid JSON
// text.
std::string PictureViewRequest(const std::string& url) {
  Json::Value request;
  request["type"] = "image";
  request["fn"] = "view";
  request["params"]["url"] = url;
  return Json::writeString(Json::StreamWriterBuilder(), request);
}

// The viewer keeps a picture in the user's picture folder under the viewer's own name for its
// address, so a picture fetched once is found again and no address reaches the path.
TEST_F(BridgeHandlersTest, PictureViewKeepsThePictureUnderTheViewersName) {
  // Upper-case extension with a query string: the kept file must end in lower-case .jpg, and its
  // name comes from ImageFileNameForUrl, not from the address.
  const std::string a = "https://a.example/img/p.JPG?x=1";
  Offer(PictureViewRequest(a));
  EXPECT_EQ(services_.GetUserResDir() + image_view::ImageFileNameForUrl(a), services_.image_path);
  EXPECT_EQ(L".jpg", services_.image_path.substr(services_.image_path.size() - 4));
  const std::wstring dir = services_.GetUserResDir();
  // Each address tries to climb out of the folder, use reserved characters or hide a second
  // extension.
  for (const char* hostile : {"https://a.example/..\\..\\x.exe", "https://a.example/a:b|c*.png",
                              "https://a.example/p.png%00.exe", "https://a.example/../../x.png"}) {
    services_.image_path.clear();
    Offer(PictureViewRequest(hostile));
    // The path must start with the user resource folder; the assert stops this case before the
    // substring below.
    ASSERT_EQ(dir, services_.image_path.substr(0, dir.size())) << hostile;
    const std::wstring name = services_.image_path.substr(dir.size());
    // The rest has no separator or reserved character, so it is one file name inside the folder.
    EXPECT_EQ(std::wstring::npos, name.find_first_of(L"\\/:*?\"<>|")) << hostile;
    // The name must not start with a dot; a name with no dot also passes, since find then returns
    // npos.
    EXPECT_NE(0u, name.find(L'.')) << hostile;
  }
}

}  // namespace
