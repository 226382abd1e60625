// The animated "checking" picture that the about and settings windows show while they wait.
#ifndef APP_WINDOW_LOADING_ANIMATION_H_
#define APP_WINDOW_LOADING_ANIMATION_H_

#include <string>

#include "ui/core/control.h"

// The picture's full path: the program's own skin folder, whatever skin folder the window
// that shows it has.
std::wstring LoadingAnimationPath();

// A new plain control as large as the picture, with the picture as its background; the caller
// puts it into its window's tree, which owns it.
ui::Control* MakeLoadingAnimation();

#endif  // APP_WINDOW_LOADING_ANIMATION_H_
