// A program that uses the VoIP SDK as the client does and prints every callback as one line on
// standard output: "<callback> <arguments>". It sets the SDK up, logs in with the arguments
// (user password key), and ends when standard input closes.
#include <cstdio>
#include <string>

#include "telsdk/telsdk.h"

namespace {

void Print(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void TELSDK_CALL LogInfo(const char* text) { Print(std::string("log ") + text); }
void TELSDK_CALL LogOut(int reason) { Print("logout " + std::to_string(reason)); }
void TELSDK_CALL ConnectState(int step, int rescode) {
  Print("connect " + std::to_string(step) + " " + std::to_string(rescode));
}
void TELSDK_CALL CallEvents(int reason, const TelsdkCallEvent* r) {
  Print("event " + std::to_string(reason) + " " + std::to_string(r->event) + " " + r->call_id);
}
void TELSDK_CALL MakeCallBack(int key, int reason, const TelsdkMakeCallResult* r) {
  Print("made " + std::to_string(key) + " " + std::to_string(reason) + " " + r->callee);
}
void TELSDK_CALL CallIncoming(const TelsdkIncomingCall* r) {
  Print(std::string("incoming ") + r->call_id + " " + r->caller);
}

const VoipGeneralCallbacks kGeneral = {&LogInfo, &LogOut, &ConnectState, {}};
const VoipCallCallbacks kCalls = {&CallEvents, &MakeCallBack, &CallIncoming, nullptr, {}};

}  // namespace

int main(int argc, char** argv) {
  if (TELSDK_Initialize() != TELSDK_OK) return 1;
  SetGeneralCallBackFuction(&kGeneral);
  SetVoIPCallBackFuction(&kCalls);
  if (argc >= 4) {
    VoipLoginInfo info = {3, argv[1], argv[2], argv[3], 0, 0, 0};
    Login(&info);
  }
  Print("ready");
  // Commands from the test: "accept <id>", "release <id>", "logout"; end of input ends.
  char line[256];
  while (std::fgets(line, sizeof(line), stdin)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.rfind("accept ", 0) == 0) Print("result " + std::to_string(AcceptCall(text.c_str() + 7)));
    else if (text.rfind("release ", 0) == 0)
      Print("result " + std::to_string(ReleaseCall(text.c_str() + 8, 0)));
    else if (text == "logout") Print("result " + std::to_string(Logout()));
  }
  TELSDK_UnInitialize();
  return 0;
}
