#ifndef APP_VOIP_VOIP_CALLBACKS_H_
#define APP_VOIP_VOIP_CALLBACKS_H_

#include "telsdk/telsdk.h"

// The callback tables handed to the SDK; they live as long as the process. Their functions log
// each report and pass it on to the VoIP manager, on the SDK's thread.
const VoipGeneralCallbacks* VoipGeneralCallbackTable();
const VoipCallCallbacks* VoipCallCallbackTable();

#endif  // APP_VOIP_VOIP_CALLBACKS_H_
