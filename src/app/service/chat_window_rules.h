#ifndef APP_SERVICE_CHAT_WINDOW_RULES_H_
#define APP_SERVICE_CHAT_WINDOW_RULES_H_

#include <windows.h>

#include <string>

namespace orbanel_service {

// Which chat window the assistant sits against.
enum DockKind {
  kDockNone = 0,
  kDockWeChat = 1,  // WeChat's chat window
  kDockQq = 2,      // a QQ chat window
};

// True when a QQ window with this title is a chat window: not empty, not the message manager
// ("消息管理器..."), not a call ("QQ电话 - ..."), and no collection (" 的 收藏" after the first
// character).
bool IsQqChatTitle(const std::wstring& title);

// Where the assistant goes beside |target| (window rectangles, screen coordinates), keeping its
// own |width|: against WeChat's right edge, 6 pixels taller; over QQ's right border, 6 pixels
// lower and shorter.
RECT DockRect(DockKind kind, const RECT& target, int width);

}  // namespace orbanel_service

#endif  // APP_SERVICE_CHAT_WINDOW_RULES_H_
