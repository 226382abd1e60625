// The exported functions: each hands its arguments to the simulated service.
#include "service.h"
#include "telsdk/telsdk.h"

using telsdk::Service;

extern "C" {

// Each export forwards to the one process-wide Service and returns its TELSDK_* result code.
TELSDK_API int TELSDK_CALL TELSDK_Initialize(void) { return Service::Get().Initialize(); }

TELSDK_API int TELSDK_CALL TELSDK_UnInitialize(void) { return Service::Get().UnInitialize(); }

// Service keeps the pointer itself rather than a copy, so the table must outlive
// TELSDK_UnInitialize.
TELSDK_API int TELSDK_CALL SetGeneralCallBackFuction(const VoipGeneralCallbacks* callbacks) {
  return Service::Get().SetGeneralCallbacks(callbacks);
}

TELSDK_API int TELSDK_CALL SetVoIPCallBackFuction(const VoipCallCallbacks* callbacks) {
  return Service::Get().SetCallCallbacks(callbacks);
}

TELSDK_API int TELSDK_CALL SetTraceFlag(int level, const char* path) {
  return Service::Get().SetTrace(level, path);
}

// Returns before log-in completes; the connect steps arrive later on the SDK thread.
TELSDK_API int TELSDK_CALL Login(const VoipLoginInfo* info) { return Service::Get().Login(info); }

TELSDK_API int TELSDK_CALL Logout(void) { return Service::Get().Logout(); }

TELSDK_API int TELSDK_CALL AcceptCall(const char* call_id) {
  return Service::Get().AcceptCall(call_id);
}

// A released call id is forgotten, so releasing it again returns TELSDK_ERR_NO_SUCH_CALL.
TELSDK_API int TELSDK_CALL ReleaseCall(const char* call_id, int reason) {
  return Service::Get().ReleaseCall(call_id, reason);
}

TELSDK_API int TELSDK_CALL SendDTMF(const char* call_id, char digit) {
  return Service::Get().SendDtmf(call_id, digit);
}

}  // extern "C"
