// The VoIP manager over the SDK stand-in: log-in and connection states, call operations with and
// without a call id, the page events they produce, and what stays in memory of the log-in.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/utils/app_util.h"
#include "app/voip/voip_manager.h"
#include "app/voip/voip_page_host.h"
#include "standins/telsdk/telsdk_control_client.h"

namespace {

// The msg the page gets when a call is released, as raw UTF-8 bytes so comparisons are exact.
const char kReleased[] = "\xE5\x91\xBC\xE5\x8F\xAB\xE7\xBB\x88\xE6\xAD\xA2";  // 呼叫终止

// Wraps one event's JSON in the exact script the manager should run in the main frame, so
// expectations compare whole scripts.
std::string Script(const std::string& json) {
  return "window._nativeApi.notifyCallEvent('" + json + "');";
}

// The test thread plays the UI thread: posted tasks wait until the test runs them.
class FakePageHost : public VoipPageHost {
 public:
  // The task is queued under the lock and any waiter is woken. Nothing runs here, so events raised
  // on SDK threads are seen only once the test calls TakeScripts.
  void PostToUiThread(std::function<void()> task) override {
    {
      std::lock_guard<std::mutex> guard(lock_);
      tasks_.push_back(std::move(task));
    }
    posted_.notify_all();
  }
  // Reached only from tasks that TakeScripts runs on the test thread, so scripts_ is not locked.
  void RunInMainFrame(const std::string& script) override { scripts_.push_back(script); }

  // Runs posted tasks until |count| scripts ran in the main frame (or 10 s passed); returns the
  // scripts and forgets them.
  std::vector<std::string> TakeScripts(size_t count) {
    // The deadline bounds the wait for tasks. If fewer than count scripts arrive, the loop breaks
    // and returns the shorter list, so the caller's equality check fails instead of the test
    // hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (scripts_.size() < count) {
      std::function<void()> task;
      {
        std::unique_lock<std::mutex> guard(lock_);
        // With a predicate, wait_until returns false only when the deadline passes with the queue
        // still empty.
        if (!posted_.wait_until(guard, deadline, [this] { return !tasks_.empty(); })) break;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      // The task runs outside the lock, so a task that posts another one does not block on lock_.
      task();
    }
    std::vector<std::string> out;
    // The swap leaves scripts_ empty, so each call returns only scripts not taken before. With a
    // count of 0 no task runs and only the collected scripts are dropped.
    out.swap(scripts_);
    return out;
  }

 private:
  // Guards tasks_ only. scripts_ is touched by the test thread alone.
  std::mutex lock_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::string> scripts_;
};

// Shared by the whole suite because VoipManager is a process-wide singleton and its page host is
// set once in SetUpTestSuite.
FakePageHost* g_host = nullptr;
test_util::TelsdkControlClient* g_control = nullptr;

class VoipManagerTest : public testing::Test {
 protected:
  // The user-data folder is set before Init. The trace path Init gives the SDK must lie under that
  // folder, as SdkTraceGoesToTheUserDataFolder checks. The page host is installed before Init as
  // well.
  static void SetUpTestSuite() {
    wchar_t temp[MAX_PATH];
    // The folder lives under the user's temp path. If it already exists, CreateDirectoryW fails
    // and the result is ignored.
    GetTempPathW(MAX_PATH, temp);
    const std::wstring dir = std::wstring(temp) + L"voip_manager_test\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    SetLocalAppDataDirForTesting(dir);
    g_host = new FakePageHost();
    VoipManager::GetInstance()->SetPageHostForTesting(g_host);
    g_control = new test_util::TelsdkControlClient();
    g_control->Enable();
    // An ASSERT in a static set-up only stops SetUpTestSuite itself. The tests still run and then
    // fail on their own checks.
    ASSERT_EQ(0, VoipManager::GetInstance()->Init());
    ASSERT_TRUE(g_control->Connect());
  }
  // The manager is shut down and its host pointer cleared before the host is deleted, so the
  // singleton keeps no pointer to freed memory.
  static void TearDownTestSuite() {
    VoipManager::GetInstance()->UnInit();
    VoipManager::GetInstance()->SetPageHostForTesting(nullptr);
    delete g_control;
    delete g_host;
  }

  // Init runs again on every test because UnInitEndsTheLoginAndWipesItsSecrets leaves the manager
  // shut down. Calling Init on a manager that is already set up must also return 0.
  void SetUp() override {
    ASSERT_EQ(0, manager()->Init());
    LogOutAndWait();  // whatever an earlier test left
    // Drops scripts collected so far without running any queued task.
    host().TakeScripts(0);
  }

  VoipManager* manager() { return VoipManager::GetInstance(); }
  FakePageHost& host() { return *g_host; }
  test_util::TelsdkControlClient& control() { return *g_control; }

  // Sends one command to the SDK's control channel, which must answer with ok set to true.
  void Raise(const std::string& cmd, Json::Value args) {
    ASSERT_TRUE(control().Command(cmd, args)["ok"].asBool()) << cmd;
  }
  // A successful log-in must raise exactly one connected event with rescode 200 and leave
  // logged_in true.
  void LogIn() {
    ASSERT_EQ(0, manager()->Login("agent", "pw-1", "key-1"));
    ASSERT_EQ(std::vector<std::string>{Script(R"({"eventType":"connected","msg":"","rescode":200})")},
              host().TakeScripts(1));
    ASSERT_TRUE(manager()->logged_in());
  }
  // Logs out and waits for the SDK's word (OnLogOut, on its thread) that the log-in ended.
  void LogOutAndWait() {
    // logged_in stays true until OnLogOut arrives on the SDK's thread, so the state is polled
    // every 10 ms for up to 10 s.
    manager()->Logout();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (manager()->logged_in() && std::chrono::steady_clock::now() < deadline)
      Sleep(10);
    ASSERT_FALSE(manager()->logged_in());
  }
  // Counts the SDK calls of that name that the control client has recorded.
  size_t SdkCalls(const std::string& fn) { return control().CallsNamed(fn).size(); }
  Json::Value LastCall(const std::string& fn) {
    const Json::Value calls = control().CallsNamed(fn);
    // With no such call, this returns a null Json::Value, so later field reads give null values
    // instead of failing.
    return calls.empty() ? Json::Value() : calls[calls.size() - 1];
  }
};

// First in this program: no call has come yet.
TEST_F(VoipManagerTest, CallOperationsWithoutAnyCallIdFail) {
  // A null id means "the current call". Before any call has come there is none, so every operation
  // returns -1 and no AcceptCall reaches the SDK.
  const size_t accepts = SdkCalls("AcceptCall");
  EXPECT_EQ(-1, manager()->AcceptCall(nullptr));
  EXPECT_EQ(-1, manager()->ReleaseCall(nullptr));
  EXPECT_EQ(-1, manager()->SendDTMF(nullptr, '1'));
  EXPECT_EQ(accepts, SdkCalls("AcceptCall"));
}

TEST_F(VoipManagerTest, LoginConnectsAndASecondLoginDoesNotAskTheSdk) {
  LogIn();
  const size_t logins = SdkCalls("Login");
  // A second log-in while logged in returns 0 and repeats the connected event without calling the
  // SDK's Login, as the unchanged count below shows.
  EXPECT_EQ(0, manager()->Login("agent", "pw-1", "key-1"));
  EXPECT_EQ(std::vector<std::string>{Script(R"({"eventType":"connected","msg":"","rescode":200})")},
            host().TakeScripts(1));
  EXPECT_EQ(logins, SdkCalls("Login"));
  const Json::Value last = LastCall("Login");
  // The password reaches the recorded call only as its length: 4 for "pw-1".
  EXPECT_EQ(3, last["auth_type"].asInt());
  EXPECT_EQ("agent", last["user"].asString());
  EXPECT_EQ(4, last["password_length"].asInt());

  // The service drops the agent: the page hears the reason, and the next log-in asks again.
  Json::Value state;
  // A connection state of step 4 with rescode 409 reaches the page as a reason event carrying 409
  // and clears logged_in. That is why the next LogIn calls the SDK again.
  state["step"] = 4;
  state["rescode"] = 409;
  Raise("connect_state", state);
  EXPECT_EQ(std::vector<std::string>{Script(R"({"eventType":"reason","msg":"","rescode":409})")},
            host().TakeScripts(1));
  EXPECT_FALSE(manager()->logged_in());
  LogIn();
  EXPECT_EQ(logins + 1, SdkCalls("Login"));
  LogOutAndWait();
}

TEST_F(VoipManagerTest, FailedLoginTellsThePageTheReason) {
  // Each pass scripts a log-in failure at one step with rescode 480 + step, so step 3 gives 483.
  // Login itself still returns 0; the failure shows only in the page event.
  const int steps[] = {2, 3, 4};
  for (int step : steps) {
    Json::Value script;
    script["step"] = step;
    script["rescode"] = 480 + step;
    Raise("script_login", script);
    ASSERT_EQ(0, manager()->Login("agent", "pw", "key"));
    EXPECT_EQ(std::vector<std::string>{Script("{\"eventType\":\"reason\",\"msg\":\"\",\"rescode\":" +
                                              std::to_string(480 + step) + "}")},
              host().TakeScripts(1))
        << step;
    EXPECT_FALSE(manager()->logged_in());
  }
}

TEST_F(VoipManagerTest, CallsUseTheCurrentIdOrTheGivenOne) {
  LogIn();
  Json::Value incoming;
  // An incoming call sets the current call id and raises a ringing event with rescode 200.
  incoming["call_id"] = "call-17";
  incoming["caller"] = "13800001111";
  Raise("incoming", incoming);
  EXPECT_EQ(std::vector<std::string>{Script(R"({"eventType":"ringing","msg":"","rescode":200})")},
            host().TakeScripts(1));
  EXPECT_EQ("call-17", manager()->current_call_id());

  // A null id uses the current one, "call-17". Accepting raises a VECallAnswered record with empty
  // numbers and rescode 0.
  EXPECT_EQ(0, manager()->AcceptCall(nullptr));
  EXPECT_EQ(std::vector<std::string>{Script(
                R"({"callID":"call-17","calledNumber":"","callerNumber":"","eventType":"VECallAnswered","msg":"","rescode":0})")},
            host().TakeScripts(1));
  EXPECT_EQ(0, manager()->SendDTMF(nullptr, '#'));
  EXPECT_EQ("call-17", LastCall("SendDTMF")["call_id"].asString());
  EXPECT_EQ("#", LastCall("SendDTMF")["digit"].asString());

  // A given id wins over the current one; the SDK's answer comes back as it is.
  EXPECT_EQ(4, manager()->AcceptCall("other"));  // not a call the service knows
  EXPECT_EQ("other", LastCall("AcceptCall")["call_id"].asString());

  // Releasing the current call sends reason 0 and raises a record event with the released message.
  // Event 4 maps to the connected page type.
  EXPECT_EQ(0, manager()->ReleaseCall(nullptr));
  EXPECT_EQ(std::vector<std::string>{Script(std::string(
                R"({"callID":"call-17","calledNumber":"","callerNumber":"","eventType":"connected","msg":")") +
                kReleased + R"(","rescode":0})")},
            host().TakeScripts(1));
  EXPECT_EQ(0, LastCall("ReleaseCall")["reason"].asInt());
  LogOutAndWait();
}

// No log-in is needed: an SDK call event reaches the page on its own. Event 101 maps to reason,
// and reason 7 becomes rescode 7.
TEST_F(VoipManagerTest, CallEventsReachThePageEscaped) {
  Json::Value event;
  event["reason"] = 7;
  event["event"] = 101;
  event["call_id"] = "c-9";
  event["caller"] = "a'b\\c";
  event["called"] = "200";
  Raise("call_event", event);
  EXPECT_EQ(std::vector<std::string>{Script(
                R"({"callID":"c-9","calledNumber":"200","callerNumber":"a\'b\\\\c","eventType":"reason","msg":"","rescode":7})")},
            host().TakeScripts(1));
  // A call event also replaces the current call id.
  EXPECT_EQ("c-9", manager()->current_call_id());

  Json::Value made;
  // A make-call result with reason 0 reaches the page as a ringing event with rescode 200.
  made["match_key"] = 2;
  made["reason"] = 0;
  Raise("make_call_result", made);
  EXPECT_EQ(std::vector<std::string>{Script(R"({"eventType":"ringing","msg":"","rescode":200})")},
            host().TakeScripts(1));
}

TEST_F(VoipManagerTest, LogoutEndsTheLoginAndWipesItsSecrets) {
  const size_t logouts = SdkCalls("Logout");
  // When not logged in, Logout returns 0 and leaves the SDK alone.
  EXPECT_EQ(0, manager()->Logout());  // not logged in: the SDK is not asked
  EXPECT_EQ(logouts, SdkCalls("Logout"));

  LogIn();
  // Right after a log-in the secrets are still held, so the check after Logout shows the wipe
  // rather than a state that was already true.
  EXPECT_FALSE(manager()->LoginSecretsWipedForTesting());
  EXPECT_EQ(0, manager()->Logout());
  EXPECT_EQ(logouts + 1, SdkCalls("Logout"));
  // The secrets are wiped as soon as Logout returns, before OnLogOut clears logged_in.
  EXPECT_TRUE(manager()->LoginSecretsWipedForTesting());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (manager()->logged_in() && std::chrono::steady_clock::now() < deadline) Sleep(10);
  EXPECT_FALSE(manager()->logged_in());  // OnLogOut arrived
}

TEST_F(VoipManagerTest, UnInitEndsTheLoginAndWipesItsSecrets) {
  LogIn();
  // Unlike Logout, UnInit ends the log-in at once: logged_in is false as soon as it returns.
  EXPECT_EQ(0, manager()->UnInit());
  EXPECT_FALSE(manager()->inited());
  EXPECT_FALSE(manager()->logged_in());
  EXPECT_TRUE(manager()->LoginSecretsWipedForTesting());
  // A second UnInit on a manager that is not set up returns 0.
  EXPECT_EQ(0, manager()->UnInit());  // not set up: nothing to do

  // Set up again, the next log-in goes to the SDK.
  ASSERT_EQ(0, manager()->Init());
  const size_t logins = SdkCalls("Login");
  LogIn();
  EXPECT_EQ(logins + 1, SdkCalls("Login"));
  LogOutAndWait();
}

TEST_F(VoipManagerTest, LongLoginTextsAreCutTo99Bytes) {
  // User name and password are each cut to 99 bytes before they reach the SDK. The event this
  // log-in raises is taken whatever its outcome.
  ASSERT_EQ(0, manager()->Login(std::string(150, 'u'), std::string(150, 'p'), "k"));
  host().TakeScripts(1);
  const Json::Value last = LastCall("Login");
  EXPECT_EQ(std::string(99, 'u'), last["user"].asString());
  EXPECT_EQ(99, last["password_length"].asInt());
  LogOutAndWait();
}

TEST_F(VoipManagerTest, SdkTraceGoesToTheUserDataFolder) {
  // The first SetTraceFlag call comes from the Init in SetUpTestSuite, with level 99 and a path in
  // the folder set there.
  const Json::Value traces = control().CallsNamed("SetTraceFlag");
  ASSERT_FALSE(traces.empty());
  EXPECT_EQ(99, traces[0]["level"].asInt());
  const std::string path = traces[0]["path"].asString();
  EXPECT_NE(std::string::npos, path.find("voip_manager_test\\")) << path;
  // The last 9 characters must be exactly \voip.log.
  EXPECT_EQ("\\voip.log", path.substr(path.size() - 9)) << path;
}

}  // namespace

namespace {

TEST(VoipAudioDeviceTest, CountsCaptureDevicesOrTakesTheTestCount) {
  // The system's own list: whatever this machine has, the count is a count.
  EXPECT_GE(VoipManager::DetectAudioDevice(), 0);
  // The counter is replaced by one that reports 2, then reset to nullptr so later callers count
  // the system's devices again.
  VoipManager::SetAudioDeviceCounterForTesting([] { return 2; });
  EXPECT_EQ(2, VoipManager::DetectAudioDevice());
  VoipManager::SetAudioDeviceCounterForTesting(nullptr);
}

}  // namespace
