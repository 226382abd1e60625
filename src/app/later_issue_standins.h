#ifndef APP_LATER_ISSUE_STANDINS_H_
#define APP_LATER_ISSUE_STANDINS_H_

// The bridge's query handlers and the screenshot start, under the header the client program
// includes.

#include "app/cef/handler/msg_handler.h"
#include "app/cef/handler/screenshot_flow.h"
#include "app/cef/handler/sender_check_handler.h"
#include "app/cef/handler/setting_handler.h"

#endif  // APP_LATER_ISSUE_STANDINS_H_
