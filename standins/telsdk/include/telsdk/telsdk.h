/* The call vendor's VoIP SDK, Telsdk.dll: log-in to the call service,
 * accepting, releasing and dialling digits into calls.
 *
 * Every function and callback uses the C calling convention, so the 32-bit
 * build exports the plain names below; programs link the import library.
 * Texts are NUL-terminated UTF-8; call ids are texts.
 *
 * Threads: every callback runs on the SDK's one thread, never inside an SDK
 * call. The callback tables must stay alive until TELSDK_UnInitialize; a null
 * slot is skipped. TELSDK_UnInitialize returns once no callback can run.
 *
 * Log-in: Login copies the texts of its record before it returns; the outcome
 * arrives later as OnConnectState (step 1 connecting, then step 0 logged in or
 * a failure step 2-4). Logout ends with OnLogOut.
 */
#ifndef TELSDK_TELSDK_H_
#define TELSDK_TELSDK_H_

#include <stddef.h>

#define TELSDK_CALL __cdecl

#ifdef TELSDK_BUILDING_DLL
#define TELSDK_API __declspec(dllexport)
#else
#define TELSDK_API __declspec(dllimport)
#endif

/* Results of the SDK's functions. */
#define TELSDK_OK 0
#define TELSDK_ERR_NOT_INITIALIZED 1
#define TELSDK_ERR_INVALID_ARGUMENT 2
#define TELSDK_ERR_NOT_LOGGED_IN 3
#define TELSDK_ERR_NO_SUCH_CALL 4
#define TELSDK_ERR_START_FAILED 5

/* Steps of OnConnectState. */
#define TELSDK_CONNECT_SUCCESS 0
#define TELSDK_CONNECT_CONNECTING 1
#define TELSDK_CONNECT_FAILED 2
#define TELSDK_CONNECT_KICK_OFF 3
#define TELSDK_CONNECT_FORCE_LOG_OFF 4

/* The one trace level the SDK knows: everything. */
#define TELSDK_TRACE_ALL 99

/* Size of the text fields of the records below, with the NUL. */
#define TELSDK_ID_SIZE 65
#define TELSDK_SHOW_SIZE 21
#define TELSDK_NAME_SIZE 129

#ifdef __cplusplus
extern "C" {
#endif

/* What Login reads. The texts are copied before Login returns. */
typedef struct VoipLoginInfo {
  int auth_type; /* 3: user name, password and key */
  const char* user;
  const char* password;
  const char* key;
  int reserved1;
  int reserved2;
  int reserved3;
} VoipLoginInfo;

/* Record of OnCallEvents. Event numbers: 0 proceeding, 1 alerting, 2 failed,
 * 3 answered, 4 released, 5 end, -1 unknown; 100-103 are service events. */
typedef struct TelsdkCallEvent {
  int event;
  int reserved;
  char call_id[TELSDK_ID_SIZE];
  char caller[TELSDK_ID_SIZE];
  char called[TELSDK_ID_SIZE];
} TelsdkCallEvent;

/* Record of OnMakeCallBack. */
typedef struct TelsdkMakeCallResult {
  char caller[TELSDK_ID_SIZE];
  char callee[TELSDK_ID_SIZE];
  char caller_show[TELSDK_SHOW_SIZE];
  char callee_show[TELSDK_ID_SIZE];
} TelsdkMakeCallResult;

/* Record of OnCallIncoming. */
typedef struct TelsdkIncomingCall {
  int line;
  char call_id[TELSDK_ID_SIZE];
  char caller[TELSDK_ID_SIZE];
  char nickname[TELSDK_NAME_SIZE];
  char display[TELSDK_NAME_SIZE];
} TelsdkIncomingCall;

typedef void(TELSDK_CALL* TelsdkLogInfoFn)(const char* text);
typedef void(TELSDK_CALL* TelsdkLogOutFn)(int reason);
typedef void(TELSDK_CALL* TelsdkConnectStateFn)(int step, int rescode);
typedef void(TELSDK_CALL* TelsdkCallEventsFn)(int reason, const TelsdkCallEvent* record);
typedef void(TELSDK_CALL* TelsdkMakeCallBackFn)(int match_key, int reason,
                                               const TelsdkMakeCallResult* record);
typedef void(TELSDK_CALL* TelsdkCallIncomingFn)(const TelsdkIncomingCall* record);
/* Media notices of a call (codec and quality texts). */
typedef void(TELSDK_CALL* TelsdkCallMediaFn)(const char* call_id, const char* text);
typedef void(TELSDK_CALL* TelsdkReservedFn)(void);

/* Service and connection callbacks, slot by slot. */
typedef struct VoipGeneralCallbacks {
  TelsdkLogInfoFn on_log_info;
  TelsdkLogOutFn on_log_out;
  TelsdkConnectStateFn on_connect_state;
  TelsdkReservedFn reserved[8];
} VoipGeneralCallbacks;

/* Call callbacks, slot by slot. */
typedef struct VoipCallCallbacks {
  TelsdkCallEventsFn on_call_events;
  TelsdkMakeCallBackFn on_make_call_back;
  TelsdkCallIncomingFn on_call_incoming;
  TelsdkCallMediaFn on_call_media;
  TelsdkReservedFn reserved[3];
} VoipCallCallbacks;

TELSDK_API int TELSDK_CALL TELSDK_Initialize(void);
TELSDK_API int TELSDK_CALL TELSDK_UnInitialize(void);
TELSDK_API int TELSDK_CALL SetGeneralCallBackFuction(const VoipGeneralCallbacks* callbacks);
TELSDK_API int TELSDK_CALL SetVoIPCallBackFuction(const VoipCallCallbacks* callbacks);
/* The trace file names the calls made into the SDK, never a password or key. */
TELSDK_API int TELSDK_CALL SetTraceFlag(int level, const char* path);
TELSDK_API int TELSDK_CALL Login(const VoipLoginInfo* info);
TELSDK_API int TELSDK_CALL Logout(void);
TELSDK_API int TELSDK_CALL AcceptCall(const char* call_id);
TELSDK_API int TELSDK_CALL ReleaseCall(const char* call_id, int reason);
TELSDK_API int TELSDK_CALL SendDTMF(const char* call_id, char digit);

#ifdef __cplusplus
}
#endif

/* The record layouts are the vendor's: the byte offsets below are what its
 * callers read, in every build. */
#ifdef __cplusplus
#define TELSDK_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define TELSDK_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif
TELSDK_STATIC_ASSERT(offsetof(TelsdkCallEvent, call_id) == 8, "call event: call id at 8");
TELSDK_STATIC_ASSERT(offsetof(TelsdkCallEvent, caller) == 73, "call event: caller at 73");
TELSDK_STATIC_ASSERT(offsetof(TelsdkCallEvent, called) == 138, "call event: called at 138");
TELSDK_STATIC_ASSERT(offsetof(TelsdkMakeCallResult, callee) == 65, "make call: callee at 65");
TELSDK_STATIC_ASSERT(offsetof(TelsdkMakeCallResult, caller_show) == 130,
                     "make call: caller display at 130");
TELSDK_STATIC_ASSERT(offsetof(TelsdkMakeCallResult, callee_show) == 151,
                     "make call: callee display at 151");
TELSDK_STATIC_ASSERT(offsetof(TelsdkIncomingCall, call_id) == 4, "incoming: call id at 4");
TELSDK_STATIC_ASSERT(offsetof(TelsdkIncomingCall, caller) == 69, "incoming: caller at 69");
TELSDK_STATIC_ASSERT(offsetof(TelsdkIncomingCall, nickname) == 134, "incoming: nickname at 134");
TELSDK_STATIC_ASSERT(offsetof(TelsdkIncomingCall, display) == 263, "incoming: display at 263");
#if defined(__i386__) || defined(_M_IX86)
/* The shipped 32-bit layout of the pointer-carrying records and tables. */
TELSDK_STATIC_ASSERT(offsetof(VoipLoginInfo, user) == 4, "login: user at 4");
TELSDK_STATIC_ASSERT(offsetof(VoipLoginInfo, password) == 8, "login: password at 8");
TELSDK_STATIC_ASSERT(offsetof(VoipLoginInfo, key) == 12, "login: key at 12");
TELSDK_STATIC_ASSERT(offsetof(VoipLoginInfo, reserved3) == 24, "login: last int at 24");
TELSDK_STATIC_ASSERT(sizeof(VoipLoginInfo) == 28, "login record: 28 bytes");
TELSDK_STATIC_ASSERT(sizeof(VoipGeneralCallbacks) == 44, "general table: 11 slots");
TELSDK_STATIC_ASSERT(sizeof(VoipCallCallbacks) == 28, "call table: 7 slots");
TELSDK_STATIC_ASSERT(offsetof(VoipCallCallbacks, on_call_incoming) == 8,
                     "call table: incoming in slot 3");
#endif
TELSDK_STATIC_ASSERT(sizeof(VoipGeneralCallbacks) == 11 * sizeof(void*), "general table: 11 slots");
TELSDK_STATIC_ASSERT(sizeof(VoipCallCallbacks) == 7 * sizeof(void*), "call table: 7 slots");

#endif /* TELSDK_TELSDK_H_ */
