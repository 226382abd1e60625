#ifndef UI_CORE_SIZE_LIMITS_H_
#define UI_CORE_SIZE_LIMITS_H_

#include <windows.h>

namespace ui {

// Skins come from archives and folders a user can write to: sizes read from markup are bounded
// so that no window or control asks for more pixels than a screen can show (an off-screen
// surface costs four bytes a pixel). UI thread only.

// The largest fixed size of a control, in either direction.
constexpr int kMaxControlExtent = 16384;

// The largest window a skin may ask for: the virtual screen (all monitors together).
SIZE GetMaxWindowSize();

// |size| bounded by GetMaxWindowSize(); a refusal names |what| in the log.
SIZE ClampWindowSize(SIZE size, const char* what = "window size");

// A control's fixed or minimum size from markup bounded by kMaxControlExtent; the size words
// (stretch, auto) pass unchanged. A refusal names |what| in the log.
int ClampControlExtent(int value, const char* what);

}  // namespace ui

#endif  // UI_CORE_SIZE_LIMITS_H_
