#ifndef APP_LATER_ISSUE_STANDINS_H_
#define APP_LATER_ISSUE_STANDINS_H_

// STAND-INS for parts of the client that later work adds: the bridge's two query handlers, the
// screenshot start and the automatic update check. They keep the names the
// client program calls and do nothing (the handlers decline every query). Each later piece
// deletes its entry here and brings the real one.

#include "include/wrapper/cef_message_router.h"

namespace orbanel_cef {

class MsgHandler : public CefMessageRouterBrowserSide::Handler {};
class SettingHandler : public CefMessageRouterBrowserSide::Handler {};

}  // namespace orbanel_cef

// Starts the screenshot tool (the hot key's screenshot answers no page query).
void StartScreenshot();

#endif  // APP_LATER_ISSUE_STANDINS_H_
