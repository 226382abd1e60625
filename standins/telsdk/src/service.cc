/*
 * Simulates the vendor's call service behind the exports. A single process-wide Service records
 * each SDK call as a JSON line. Under one mutex it keeps the initialised and logged-in flags, the
 * known call ids and the program's callback tables. SDK calls and control commands become
 * callbacks through Deliver, which refuses them unless initialised and posts them to the
 * SdkThread. Each posted task copies the table slots when it runs, so it sees tables set after it
 * was posted. Initialize must come before the setters, Login and the Raise methods, and
 * UnInitialize lets the queue drain before it drops the tables.
 */
#include "service.h"

#include <memory>
#include <utility>

#include "control.h"
#include "control/json_lines.h"

namespace telsdk {
namespace {

// A null text becomes empty, so records, trace lines and lengths never read through null.
std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

Service& Service::Get() {
  // Lives as long as the process: callbacks and the control may still reach it at unload.
  static Service* service = new Service();
  return *service;
}

int Service::Initialize() {
  // Starts the control on the first Initialize; repeat calls are harmless.
  Control::StartFromEnvironment();
  Json::Value call;
  call["fn"] = "TELSDK_Initialize";
  // Records the call before any check, so refused calls also appear in ReceivedCalls.
  Record(call);
  std::lock_guard<std::mutex> guard(lock_);
  // A second Initialize returns OK without starting another thread.
  if (initialized_) return TELSDK_OK;
  thread_.Start();
  initialized_ = true;
  return TELSDK_OK;
}

int Service::UnInitialize() {
  Json::Value call;
  call["fn"] = "TELSDK_UnInitialize";
  Record(call);
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!initialized_) return TELSDK_ERR_NOT_INITIALIZED;
    // Clearing the flag first makes Deliver refuse new callbacks while the queued ones drain.
    initialized_ = false;
  }
  // What is queued still runs (with the tables the program handed over), then no callback can.
  if (!thread_.IsCurrent()) thread_.Stop();
  std::lock_guard<std::mutex> guard(lock_);
  // Reset after the drain, so a connect state still queued cannot leave logged_in_ set.
  logged_in_ = false;
  general_ = nullptr;
  calls_ = nullptr;
  known_calls_.clear();
  // Written before Close clears the path; after that, trace lines go nowhere.
  trace_.Line("TELSDK_UnInitialize");
  trace_.Close();
  return TELSDK_OK;
}

int Service::SetGeneralCallbacks(const VoipGeneralCallbacks* callbacks) {
  Json::Value call;
  call["fn"] = "SetGeneralCallBackFuction";
  // Records only whether a table was given, not its address.
  call["table"] = callbacks != nullptr;
  Record(call);
  std::lock_guard<std::mutex> guard(lock_);
  if (!initialized_) return TELSDK_ERR_NOT_INITIALIZED;
  // Keeps the pointer, not a copy; General() reads its slots again for every callback.
  general_ = callbacks;
  return TELSDK_OK;
}

int Service::SetCallCallbacks(const VoipCallCallbacks* callbacks) {
  Json::Value call;
  call["fn"] = "SetVoIPCallBackFuction";
  call["table"] = callbacks != nullptr;
  Record(call);
  std::lock_guard<std::mutex> guard(lock_);
  if (!initialized_) return TELSDK_ERR_NOT_INITIALIZED;
  calls_ = callbacks;
  return TELSDK_OK;
}

int Service::SetTrace(int level, const char* path) {
  Json::Value call;
  call["fn"] = "SetTraceFlag";
  call["level"] = level;
  call["path"] = Text(path);
  Record(call);
  // Refused only for a null or empty path, and the level is not checked.
  if (!path || !*path) return TELSDK_ERR_INVALID_ARGUMENT;
  // Open only remembers the path; each Line opens the file.
  trace_.Open(path);
  trace_.Line("SetTraceFlag level=" + std::to_string(level));
  return TELSDK_OK;
}

int Service::Login(const VoipLoginInfo* info) {
  Json::Value call;
  call["fn"] = "Login";
  if (!info) {
    Record(call);
    return TELSDK_ERR_INVALID_ARGUMENT;
  }
  // The texts are read now and never again; the control reports the secrets' lengths only.
  const std::string user = Text(info->user);
  call["auth_type"] = info->auth_type;
  call["user"] = user;
  call["password_length"] = static_cast<int>(Text(info->password).size());
  call["key_length"] = static_cast<int>(Text(info->key).size());
  Record(call);
  int step, rescode;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!initialized_) return TELSDK_ERR_NOT_INITIALIZED;
    // A scripted failure serves one Login only. After script_login with step 3 and rescode 401,
    // the next Login delivers 1 and then 3/401, and the one after delivers 1 and then 0/200.
    step = scripted_step_;
    rescode = scripted_rescode_;
    scripted_step_ = TELSDK_CONNECT_SUCCESS;
    scripted_rescode_ = 200;
  }
  // The trace gets the auth type and user, never the password or key.
  trace_.Line("Login auth=" + std::to_string(info->auth_type) + " user=" + user);
  // Both steps queue in this order and arrive after Login has returned.
  RaiseConnectState(TELSDK_CONNECT_CONNECTING, 0, nullptr);
  RaiseConnectState(step, rescode, nullptr);
  return TELSDK_OK;
}

int Service::Logout() {
  Json::Value call;
  call["fn"] = "Logout";
  Record(call);
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!initialized_) return TELSDK_ERR_NOT_INITIALIZED;
  }
  trace_.Line("Logout");
  RaiseLogOut(0, nullptr);
  return TELSDK_OK;
}

// Records the call and checks that the service knows the call id.
int Service::CheckCall(const char* call_id, const char* fn, Json::Value* call) {
  (*call)["fn"] = fn;
  (*call)["call_id"] = Text(call_id);
  Record(*call);
  // Traced before the checks, so refused calls are traced as well.
  trace_.Line(std::string(fn) + " " + Text(call_id));
  std::lock_guard<std::mutex> guard(lock_);
  if (!initialized_) return TELSDK_ERR_NOT_INITIALIZED;
  // The checks run in this order: not initialised, then empty id, then unknown id. AcceptCall("")
  // after Initialize gives TELSDK_ERR_INVALID_ARGUMENT (2).
  if (!call_id || !*call_id) return TELSDK_ERR_INVALID_ARGUMENT;
  if (!known_calls_.count(call_id)) return TELSDK_ERR_NO_SUCH_CALL;
  return TELSDK_OK;
}

namespace {

TelsdkCallEvent EventRecord(int event, const std::string& call_id) {
  TelsdkCallEvent record = {};
  record.event = event;
  // Keeps at most 64 bytes of the id; the zeroed record supplies the NUL.
  call_id.copy(record.call_id, sizeof(record.call_id) - 1);
  return record;
}

}  // namespace

int Service::AcceptCall(const char* call_id) {
  Json::Value call;
  int result = CheckCall(call_id, "AcceptCall", &call);
  // Raises event 3 (answered) with reason 0, and the call stays known.
  if (result == TELSDK_OK) RaiseCallEvent(0, EventRecord(3, call_id), nullptr);
  return result;
}

int Service::ReleaseCall(const char* call_id, int reason) {
  Json::Value call;
  call["reason"] = reason;
  int result = CheckCall(call_id, "ReleaseCall", &call);
  if (result != TELSDK_OK) return result;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Forgotten before event 4 (released) is queued, so later AcceptCall or SendDTMF on this id
    // fail with TELSDK_ERR_NO_SUCH_CALL.
    known_calls_.erase(call_id);
  }
  RaiseCallEvent(0, EventRecord(4, call_id), nullptr);
  return TELSDK_OK;
}

int Service::SendDtmf(const char* call_id, char digit) {
  Json::Value call;
  call["digit"] = std::string(1, digit);
  // DTMF only records the digit and checks the call; it raises no callback.
  return CheckCall(call_id, "SendDTMF", &call);
}

void Service::Record(Json::Value call) {
  // Serialises outside the lock; the lock guards only the bounded record.
  std::string line = standin::JsonLine(call);
  std::lock_guard<std::mutex> guard(lock_);
  received_.Add(std::move(line));
}

bool Service::Deliver(std::function<void()> callback, Done done) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Post also refuses once the thread is stopping, so either check can return false.
    if (!initialized_) return false;
  }
  // |done| runs after the callback returns, so the control's reply follows the callback.
  return thread_.Post([callback, done] {
    callback();
    if (done) done();
  });
}

VoipGeneralCallbacks Service::General() {
  std::lock_guard<std::mutex> guard(lock_);
  VoipGeneralCallbacks copy = {};
  // With no table set, every slot copies as null and the callers skip it.
  if (general_) copy = *general_;
  return copy;
}

VoipCallCallbacks Service::Calls() {
  std::lock_guard<std::mutex> guard(lock_);
  VoipCallCallbacks copy = {};
  if (calls_) copy = *calls_;
  return copy;
}

bool Service::RaiseIncoming(const TelsdkIncomingCall& record, Done done) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Known before the callback is queued, so AcceptCall from inside OnCallIncoming finds the id.
    if (initialized_) known_calls_.insert(record.call_id);
  }
  return Deliver([this, record] {
    // The record is captured by value; its pointer is valid only during the callback.
    if (auto fn = Calls().on_call_incoming) fn(&record);
  }, std::move(done));
}

bool Service::RaiseCallEvent(int reason, const TelsdkCallEvent& record, Done done) {
  return Deliver([this, reason, record] {
    if (auto fn = Calls().on_call_events) fn(reason, &record);
  }, std::move(done));
}

bool Service::RaiseMakeCallResult(int match_key, int reason, const TelsdkMakeCallResult& record,
                                  Done done) {
  return Deliver([this, match_key, reason, record] {
    if (auto fn = Calls().on_make_call_back) fn(match_key, reason, &record);
  }, std::move(done));
}

void Service::OnConnectStateDelivered(int step) {
  std::lock_guard<std::mutex> guard(lock_);
  // Success logs in and connecting changes nothing. Any other step, 2-4 or an unexpected one, logs
  // out.
  if (step == TELSDK_CONNECT_SUCCESS) logged_in_ = true;
  else if (step != TELSDK_CONNECT_CONNECTING) logged_in_ = false;
}

bool Service::RaiseConnectState(int step, int rescode, Done done) {
  return Deliver([this, step, rescode] {
    // Updated before the callback, so a state query made during it already sees the new step.
    OnConnectStateDelivered(step);
    if (auto fn = General().on_connect_state) fn(step, rescode);
  }, std::move(done));
}

bool Service::RaiseLogOut(int reason, Done done) {
  return Deliver([this, reason] {
    {
      std::lock_guard<std::mutex> guard(lock_);
      logged_in_ = false;
    }
    if (auto fn = General().on_log_out) fn(reason);
  }, std::move(done));
}

bool Service::RaiseLogInfo(const std::string& text, Done done) {
  return Deliver([this, text] {
    // The text is copied into the task; its pointer is valid only while the callback runs.
    if (auto fn = General().on_log_info) fn(text.c_str());
  }, std::move(done));
}

void Service::ScriptLoginFailure(int step, int rescode) {
  std::lock_guard<std::mutex> guard(lock_);
  // No range check: whatever step is given is what the next Login delivers.
  scripted_step_ = step;
  scripted_rescode_ = rescode;
}

Json::Value Service::ReceivedCalls() {
  std::lock_guard<std::mutex> guard(lock_);
  Json::Value calls(Json::arrayValue);
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  // Parses each stored line again; a line that fails to parse is left out.
  for (const std::string& line : received_.lines()) {
    Json::Value call;
    std::string errors;
    if (reader->parse(line.data(), line.data() + line.size(), &call, &errors))
      calls.append(std::move(call));
  }
  return calls;
}

Json::Value Service::State() {
  std::lock_guard<std::mutex> guard(lock_);
  Json::Value state;
  state["initialized"] = initialized_;
  state["logged_in"] = logged_in_;
  // Counts the calls let go from the bounded record.
  state["calls_dropped"] = static_cast<Json::UInt64>(received_.dropped());
  return state;
}

}  // namespace telsdk
