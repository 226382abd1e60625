#ifndef TELSDK_SERVICE_H_
#define TELSDK_SERVICE_H_

#include <json/json.h>

#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "control/event_record.h"
#include "sdk_thread.h"
#include "telsdk/telsdk.h"
#include "trace_file.h"

namespace telsdk {

// The simulated call service behind the exports: log-in state, the calls it knows, the callback
// tables, and a record of the calls the program made into the SDK (for the test control: the
// most recent ones, bounded, so a long run does not grow the program that loads the SDK).
// Any thread; callbacks run on the SDK thread only.
class Service {
 public:
  // Far more than any test's run makes; small beside the program however long it runs.
  static constexpr size_t kRecordedCalls = 1000;
  static constexpr size_t kRecordedBytes = 512 * 1024;

  static Service& Get();

  int Initialize();
  int UnInitialize();
  int SetGeneralCallbacks(const VoipGeneralCallbacks* callbacks);
  int SetCallCallbacks(const VoipCallCallbacks* callbacks);
  int SetTrace(int level, const char* path);
  int Login(const VoipLoginInfo* info);
  int Logout();
  int AcceptCall(const char* call_id);
  int ReleaseCall(const char* call_id, int reason);
  int SendDtmf(const char* call_id, char digit);

  // Test control. Each Raise* runs its callback on the SDK thread and then |done|; false (and
  // |done| never runs) when the SDK is not initialised.
  using Done = std::function<void()>;
  bool RaiseIncoming(const TelsdkIncomingCall& record, Done done);
  bool RaiseCallEvent(int reason, const TelsdkCallEvent& record, Done done);
  bool RaiseMakeCallResult(int match_key, int reason, const TelsdkMakeCallResult& record,
                           Done done);
  bool RaiseConnectState(int step, int rescode, Done done);
  bool RaiseLogOut(int reason, Done done);
  bool RaiseLogInfo(const std::string& text, Done done);
  // The next Login ends in |step| (2-4) with |rescode| instead of success.
  void ScriptLoginFailure(int step, int rescode);
  // The most recent calls the program made (at most kRecordedCalls), oldest first:
  // [{"fn": name, ...arguments}]. State()'s "calls_dropped" counts those let go before them.
  Json::Value ReceivedCalls();
  Json::Value State();

 private:
  Service() = default;

  void Record(Json::Value call);
  bool Deliver(std::function<void()> callback, Done done);
  // Copies of the tables' slots, taken under the lock; called on the SDK thread.
  VoipGeneralCallbacks General();
  VoipCallCallbacks Calls();
  void OnConnectStateDelivered(int step);
  int CheckCall(const char* call_id, const char* fn, Json::Value* call);

  std::mutex lock_;
  bool initialized_ = false;
  bool logged_in_ = false;
  const VoipGeneralCallbacks* general_ = nullptr;
  const VoipCallCallbacks* calls_ = nullptr;
  std::set<std::string> known_calls_;
  int scripted_step_ = TELSDK_CONNECT_SUCCESS;
  int scripted_rescode_ = 200;
  standin::EventRecord received_{kRecordedCalls, kRecordedBytes};
  TraceFile trace_;
  SdkThread thread_;
};

}  // namespace telsdk

#endif  // TELSDK_SERVICE_H_
