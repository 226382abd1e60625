// The VoIP SDK stand-in through its exports (import library) and its test control.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "standins/telsdk/telsdk_control_client.h"
#include "telsdk/telsdk.h"

namespace {

// What the callbacks saw, in order, with the thread each ran on.
struct Seen {
  // Holds the callback's text in the same "<callback> <arguments>" form each handler builds, so
  // tests compare plain strings.
  std::string what;
  // Compared across entries to show that every callback shares one thread, and that this thread is
  // not the test's own.
  std::thread::id thread;
};

// Guards g_seen. g_changed is notified after each append so that WaitSeen can wake up and recheck
// the count.
std::mutex g_lock;
std::condition_variable g_changed;
std::vector<Seen> g_seen;

// Appends under the lock, then notifies after releasing it, so a woken waiter does not block
// straight away on the mutex. Handlers call this from the SDK's thread.
void Note(const std::string& what) {
  {
    std::lock_guard<std::mutex> guard(g_lock);
    g_seen.push_back({what, std::this_thread::get_id()});
  }
  g_changed.notify_all();
}

// Reads a text at a byte offset, as a program written against the vendor's layout does.
std::string At(const void* record, int offset) {
  // Reads a NUL-terminated string starting |offset| bytes into the record, so each field read
  // depends on a terminator somewhere inside the record.
  return std::string(static_cast<const char*>(record) + offset);
}

void TELSDK_CALL LogInfo(const char* text) { Note(std::string("log ") + text); }
void TELSDK_CALL LogOut(int reason) { Note("logout " + std::to_string(reason)); }
void TELSDK_CALL ConnectState(int step, int rescode) {
  Note("connect " + std::to_string(step) + " " + std::to_string(rescode));
}
// Reads the event as the int at byte 0, then three texts at offsets 8, 73 and 138, which are 65
// bytes apart. An empty field prints as nothing, so a call with no caller or called number ends in
// two spaces.
void TELSDK_CALL CallEvents(int reason, const TelsdkCallEvent* record) {
  Note("event " + std::to_string(reason) + " " +
       std::to_string(*reinterpret_cast<const int*>(record)) + " " + At(record, 8) + " " +
       At(record, 73) + " " + At(record, 138));
}
// Reads texts at offsets 0, 65, 130 and 151. The field at 130 spans 151 − 130 = 21 bytes, so with
// its terminator a longer value comes back as at most 20 characters.
void TELSDK_CALL MakeCallBack(int key, int reason, const TelsdkMakeCallResult* record) {
  Note("made " + std::to_string(key) + " " + std::to_string(reason) + " " + At(record, 0) + " " +
       At(record, 65) + " " + At(record, 130) + " " + At(record, 151));
}
// Reads texts at offsets 4, 69, 134 and 263. The first three are 65 bytes apart and the last comes
// 129 bytes after the third.
void TELSDK_CALL CallIncoming(const TelsdkIncomingCall* record) {
  Note("incoming " + At(record, 4) + " " + At(record, 69) + " " + At(record, 134) + " " +
       At(record, 263));
}

// Static storage, because the SDK is handed this address and may use it for as long as it is
// registered. The trailing {} zero-fills the remaining members.
const VoipGeneralCallbacks kGeneral = {&LogInfo, &LogOut, &ConnectState, {}};
// The fourth slot is null and is never called. NullSlotsAreSkipped relies on null slots being
// skipped.
const VoipCallCallbacks kCalls = {&CallEvents, &MakeCallBack, &CallIncoming, nullptr, {}};

// Waits until |count| callbacks were seen; returns them.
std::vector<Seen> WaitSeen(size_t count) {
  // Waits at most 10 seconds, then returns a copy of whatever has arrived, even if that is fewer
  // than |count|. A missing callback therefore fails the caller's checks rather than hanging the
  // test. A count of 0 returns at once.
  std::unique_lock<std::mutex> guard(g_lock);
  g_changed.wait_for(guard, std::chrono::seconds(10), [count] { return g_seen.size() >= count; });
  return g_seen;
}

// Keeps only the texts, dropping the thread ids, for whole-sequence comparisons.
std::vector<std::string> Texts(const std::vector<Seen>& seen) {
  std::vector<std::string> out;
  for (const Seen& s : seen) out.push_back(s.what);
  return out;
}

// One client for the whole suite. Its port and token reach the SDK through the environment before
// the first TELSDK_Initialize, and its connection stays usable across later
// initialise/uninitialise cycles.
test_util::TelsdkControlClient* g_control = nullptr;

class TelsdkTest : public testing::Test {
 protected:
  // The order is fixed: Enable sets the environment, Initialize opens the listener, Connect greets
  // it, and UnInitialize leaves each test's SetUp to start from an uninitialised SDK.
  static void SetUpTestSuite() {
    g_control = new test_util::TelsdkControlClient();
    g_control->Enable();
    ASSERT_EQ(TELSDK_OK, TELSDK_Initialize());  // opens the control
    ASSERT_TRUE(g_control->Connect());
    ASSERT_EQ(TELSDK_OK, TELSDK_UnInitialize());
  }
  static void TearDownTestSuite() {
    delete g_control;
    g_control = nullptr;
  }

  // Clears the record before initialising, so that every test's WaitSeen counts start at zero.
  void SetUp() override {
    {
      std::lock_guard<std::mutex> guard(g_lock);
      g_seen.clear();
    }
    ASSERT_EQ(TELSDK_OK, TELSDK_Initialize());
    ASSERT_EQ(TELSDK_OK, SetGeneralCallBackFuction(&kGeneral));
    ASSERT_EQ(TELSDK_OK, SetVoIPCallBackFuction(&kCalls));
  }
  // The result is ignored because some tests have already uninitialised the SDK, and a second call
  // then returns TELSDK_ERR_NOT_INITIALIZED.
  void TearDown() override { TELSDK_UnInitialize(); }

  // Records a non-fatal failure that prints the whole answer when "ok" is not true. A broken
  // channel yields a null answer, which fails this check too.
  Json::Value Raise(const std::string& cmd, Json::Value args) {
    Json::Value answer = control().Command(cmd, args);
    EXPECT_TRUE(answer["ok"].asBool()) << answer;
    return answer;
  }

  // Uses authentication type 3 and zeros for the last three fields. ::Login reaches the SDK's
  // global function, which this member otherwise hides.
  int Login(const char* user, const char* password, const char* key) {
    VoipLoginInfo info = {3, user, password, key, 0, 0, 0};
    return ::Login(&info);
  }

  test_util::TelsdkControlClient& control() { return *g_control; }
};

TEST_F(TelsdkTest, LoginReportsConnectingThenSuccessOnOneSdkThread) {
  ASSERT_EQ(TELSDK_OK, Login("agent7", "pw-secret", "key-secret"));
  // Both callbacks come from the SDK after Login returns: first the connecting step, then success
  // with 200.
  const std::vector<Seen> seen = WaitSeen(2);
  ASSERT_EQ((std::vector<std::string>{"connect 1 0", "connect 0 200"}), Texts(seen));
  EXPECT_NE(std::this_thread::get_id(), seen[0].thread);
  EXPECT_EQ(seen[0].thread, seen[1].thread);

  // The control keeps calls from earlier tests in the suite, so only the most recent Login entry
  // belongs to this test.
  const Json::Value logins = control().CallsNamed("Login");
  ASSERT_FALSE(logins.empty());
  const Json::Value& last = logins[logins.size() - 1];
  EXPECT_EQ(3, last["auth_type"].asInt());
  EXPECT_EQ("agent7", last["user"].asString());
  // The record carries only lengths of the secrets: 9 for "pw-secret" and 10 for "key-secret",
  // never their text.
  EXPECT_EQ(9, last["password_length"].asInt());
  EXPECT_EQ(10, last["key_length"].asInt());
  EXPECT_TRUE(control().Command("state")["result"]["logged_in"].asBool());

  // Every callback, also those the control raises, runs on that same thread.
  Json::Value log;
  log["text"] = "hello";
  Raise("log", log);
  // A callback raised through the control is the third entry, and it must arrive on the same
  // thread as the login callbacks.
  const std::vector<Seen> more = WaitSeen(3);
  EXPECT_EQ("log hello", more[2].what);
  EXPECT_EQ(seen[0].thread, more[2].thread);
}

TEST_F(TelsdkTest, ScriptedLoginFailureEndsInItsStep) {
  // Each step gets its own one-shot script, and each login adds exactly two callbacks, so
  // |expected| grows by two per pass.
  const int steps[] = {TELSDK_CONNECT_FAILED, TELSDK_CONNECT_KICK_OFF,
                       TELSDK_CONNECT_FORCE_LOG_OFF};
  size_t expected = 0;
  for (int step : steps) {
    Json::Value script;
    script["step"] = step;
    // 480 + step gives each step a distinct rescode, so the final callback shows which script ran.
    script["rescode"] = 480 + step;
    Raise("script_login", script);
    ASSERT_EQ(TELSDK_OK, Login("u", "p", "k"));
    expected += 2;
    const std::vector<Seen> seen = WaitSeen(expected);
    // An exact size check, so any extra callback from the failed login is also caught.
    ASSERT_EQ(expected, seen.size());
    EXPECT_EQ("connect 1 0", seen[expected - 2].what);
    EXPECT_EQ("connect " + std::to_string(step) + " " + std::to_string(480 + step),
              seen[expected - 1].what);
    EXPECT_FALSE(control().Command("state")["result"]["logged_in"].asBool());
  }
  // The script is used once: the next login succeeds.
  ASSERT_EQ(TELSDK_OK, Login("u", "p", "k"));
  // After three failures, 6 callbacks have arrived; the unscripted login brings the total to 8,
  // and the last one is success.
  EXPECT_EQ("connect 0 200", WaitSeen(expected + 2).back().what);
}

TEST_F(TelsdkTest, LogoutCallsOnLogOut) {
  ASSERT_EQ(TELSDK_OK, Login("u", "p", "k"));
  WaitSeen(2);
  ASSERT_EQ(TELSDK_OK, Logout());
  // Logout adds a third callback, after the two from login, with reason 0.
  EXPECT_EQ("logout 0", WaitSeen(3).back().what);
  EXPECT_FALSE(control().Command("state")["result"]["logged_in"].asBool());
}

TEST_F(TelsdkTest, CallsRaiseTheirEventsWithTheVendorsOffsets) {
  Json::Value incoming;
  incoming["call_id"] = "c-1";
  incoming["caller"] = "1380000";
  incoming["nickname"] = "Ann";
  incoming["display"] = "Shop";
  Raise("incoming", incoming);
  EXPECT_EQ("incoming c-1 1380000 Ann Shop", WaitSeen(1).back().what);

  EXPECT_EQ(TELSDK_OK, AcceptCall("c-1"));
  // Accepting the call raises event 3 with empty caller and called fields, hence the two trailing
  // spaces.
  EXPECT_EQ("event 0 3 c-1  ", WaitSeen(2).back().what);
  EXPECT_EQ(TELSDK_OK, SendDTMF("c-1", '5'));
  EXPECT_EQ(TELSDK_OK, ReleaseCall("c-1", 0));
  EXPECT_EQ("event 0 4 c-1  ", WaitSeen(3).back().what);

  // A released or unknown call is refused and raises nothing.
  EXPECT_EQ(TELSDK_ERR_NO_SUCH_CALL, AcceptCall("c-1"));
  EXPECT_EQ(TELSDK_ERR_NO_SUCH_CALL, SendDTMF("c-1", '1'));
  // An empty id is rejected as an invalid argument rather than as an unknown call.
  EXPECT_EQ(TELSDK_ERR_INVALID_ARGUMENT, ReleaseCall("", 0));
  // The refused SendDTMF is still recorded, so the '5' sent on the live call is the entry before
  // the last.
  const Json::Value dtmf = control().CallsNamed("SendDTMF");
  ASSERT_GE(dtmf.size(), 2u);
  EXPECT_EQ("5", dtmf[dtmf.size() - 2]["digit"].asString());

  Json::Value event;
  event["reason"] = 17;
  event["event"] = 101;
  event["call_id"] = "c-2";
  // A quote and a backslash must pass unchanged through JSON and into the record.
  event["caller"] = "a'b\\c";
  event["called"] = "200";
  Raise("call_event", event);
  Json::Value made;
  made["match_key"] = 4;
  made["reason"] = 0;
  made["caller"] = "100";
  made["callee"] = "200";
  made["caller_show"] = std::string(40, 'x');  // cut to its 21-byte field
  made["callee_show"] = "B";
  Raise("make_call_result", made);
  const std::vector<Seen> seen = WaitSeen(5);
  EXPECT_EQ("event 17 101 c-2 a'b\\c 200", seen[3].what);
  // The 40-character caller_show arrives as 20 characters, the most its 21-byte field holds with
  // the terminator.
  EXPECT_EQ("made 4 0 100 200 " + std::string(20, 'x') + " B", seen[4].what);
}

// The record the control reads keeps the most recent calls only: a client that runs for a shift
// makes calls without end, and the record lives in its process.
TEST_F(TelsdkTest, RecordOfCallsKeepsTheMostRecentOnly) {
  // Earlier tests also recorded calls, so the running total is what is kept plus what has been
  // dropped.
  const int before = static_cast<int>(control().Command("calls")["result"].size()) +
                     control().Command("state")["result"]["calls_dropped"].asInt();
  const int made = 3000;
  // Each refused SendDTMF still adds one entry carrying its call_id, giving 3000 new entries.
  for (int i = 0; i < made; ++i)
    EXPECT_EQ(TELSDK_ERR_NO_SUCH_CALL, SendDTMF(("c-" + std::to_string(i)).c_str(), '1'));
  const Json::Value calls = control().Command("calls")["result"];
  ASSERT_GT(calls.size(), 0u);
  EXPECT_LE(calls.size(), 1000u);
  EXPECT_EQ("c-" + std::to_string(made - 1), calls[calls.size() - 1]["call_id"].asString());
  // The kept entries are the newest, in order. With 1000 kept, the first is c-2000 and the last is
  // c-2999.
  EXPECT_EQ("c-" + std::to_string(made - static_cast<int>(calls.size())),
            calls[0]["call_id"].asString());
  const int dropped = control().Command("state")["result"]["calls_dropped"].asInt();
  // Every call is either kept or counted as dropped, so the totals before and after differ by
  // exactly |made|.
  EXPECT_EQ(before + made, dropped + static_cast<int>(calls.size()));
}

TEST_F(TelsdkTest, NullSlotsAreSkipped) {
  // Static for the same reason as kGeneral. The all-null call table leaves every call slot empty.
  static const VoipGeneralCallbacks only_log = {&LogInfo, nullptr, nullptr, {}};
  static const VoipCallCallbacks none = {};
  ASSERT_EQ(TELSDK_OK, SetGeneralCallBackFuction(&only_log));
  ASSERT_EQ(TELSDK_OK, SetVoIPCallBackFuction(&none));
  Json::Value incoming;
  incoming["call_id"] = "c-9";
  Raise("incoming", incoming);
  // Raised with empty arguments. The handlers for these slots are null, so nothing may be seen
  // from them.
  Raise("connect_state", Json::Value(Json::objectValue));
  Raise("log_out", Json::Value(Json::objectValue));
  Json::Value log;
  log["text"] = "still here";
  Raise("log", log);
  EXPECT_EQ((std::vector<std::string>{"log still here"}), Texts(WaitSeen(1)));
}

TEST_F(TelsdkTest, TraceNamesCallsButNoSecrets) {
  // The trace file goes in the temp folder and is deleted first, so only this run's text is
  // searched.
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string path = std::string(temp) + "telsdk_trace_test.log";
  DeleteFileA(path.c_str());
  ASSERT_EQ(TELSDK_OK, SetTraceFlag(TELSDK_TRACE_ALL, path.c_str()));
  ASSERT_EQ(TELSDK_OK, Login("agent7", "pw-secret", "key-secret"));
  WaitSeen(2);
  Logout();
  WaitSeen(3);
  // The file is read only after tracing for this session has ended. TearDown's later call then
  // just returns not-initialised.
  TELSDK_UnInitialize();
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(std::string::npos, text.str().find("Login auth=3 user=agent7")) << text.str();
  EXPECT_NE(std::string::npos, text.str().find("Logout")) << text.str();
  EXPECT_EQ(std::string::npos, text.str().find("pw-secret")) << text.str();
  EXPECT_EQ(std::string::npos, text.str().find("key-secret")) << text.str();
}

TEST_F(TelsdkTest, NothingRunsAfterUnInitialize) {
  ASSERT_EQ(TELSDK_OK, TELSDK_UnInitialize());
  // A second UnInitialize is refused with not-initialised.
  EXPECT_EQ(TELSDK_ERR_NOT_INITIALIZED, TELSDK_UnInitialize());
  VoipLoginInfo info = {3, "u", "p", "k", 0, 0, 0};
  EXPECT_EQ(TELSDK_ERR_NOT_INITIALIZED, ::Login(&info));
  // The control channel still answers after UnInitialize, but refuses to raise anything and gives
  // the error text checked next.
  const Json::Value answer = control().Command("incoming", Json::Value(Json::objectValue));
  EXPECT_FALSE(answer["ok"].asBool());
  EXPECT_EQ("not initialised", answer["error"].asString());
  // The pause gives any stray callback time to arrive. WaitSeen(0) then returns immediately with
  // what was seen.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(WaitSeen(0).empty());
}

TEST_F(TelsdkTest, ControlRefusesAConnectionWithoutTheToken) {
  const std::string wrong = "wrong";
  // Shares the suite's port but was never enabled, so its own token is empty unless one is passed
  // in.
  test_util::TelsdkControlClient intruder;
  intruder.UsePortOf(control());
  EXPECT_FALSE(intruder.Connect(&wrong));
  test_util::TelsdkControlClient second;
  second.UsePortOf(control());
  // With a null pointer, Connect sends this client's own token_, which is empty here, and the SDK
  // gives no greeting.
  EXPECT_FALSE(second.Connect(nullptr));  // no token at all (an empty one)
  // The refused connections leave the channel working.
  EXPECT_TRUE(control().Command("calls")["ok"].asBool());
}

}  // namespace
