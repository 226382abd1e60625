#ifndef APP_WINDOW_MSG_BOX_RET_H_
#define APP_WINDOW_MSG_BOX_RET_H_

// The answer of a message box.
enum MsgBoxRet : int {
  MB_RET_CLOSE = 0,     // the close button or Escape
  MB_RET_BUTTON1 = 1,   // "button_1"
  MB_RET_BUTTON2 = 2,   // "button_2"
  MB_RET_BUTTON3 = 4,   // "button_3"
  MB_RET_CHECKED = 0x40,  // added when the box shows its check box and it is ticked
};

#endif  // APP_WINDOW_MSG_BOX_RET_H_
