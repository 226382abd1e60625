#ifndef APP_WINDOW_TRAY_CHAT_ITEM_H_
#define APP_WINDOW_TRAY_CHAT_ITEM_H_

#include <functional>

// The tray menu's chat-assistant item. The assistant lives in a library above the shell windows,
// so whoever wires the client plugs its toggle in here; the bridge's login handler says whether
// the login allows the assistant at all.
//
// UI thread only.
namespace tray_chat_item {

void SetAvailable(bool available);
bool IsAvailable();
// |toggle| opens the assistant, or closes it when it is open; empty unplugs it.
void SetToggle(std::function<void()> toggle);
// Runs the plugged-in toggle; does nothing until one is set.
void Toggle();

}  // namespace tray_chat_item

#endif  // APP_WINDOW_TRAY_CHAT_ITEM_H_
