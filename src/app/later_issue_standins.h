#ifndef APP_LATER_ISSUE_STANDINS_H_
#define APP_LATER_ISSUE_STANDINS_H_

// STAND-INS for parts of the client that later work adds: the VoIP shut-down and the automatic
// update check. They keep the names the
// client program calls and do nothing (the handlers decline every query). Each later piece
// deletes its entry here and brings the real one.

#include "app/cef/handler/msg_handler.h"
#include "app/cef/handler/screenshot_flow.h"
#include "app/cef/handler/sender_check_handler.h"
#include "app/cef/handler/setting_handler.h"

class VoipManager {
 public:
  static VoipManager* GetInstance();
  int UnInit();
};

// The automatic update check started once the main browser exists.
void CheckForUpdate(bool automatic);

#endif  // APP_LATER_ISSUE_STANDINS_H_
