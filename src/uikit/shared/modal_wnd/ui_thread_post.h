// How a dialog thread hands work to the thread that owns the windows. The client posts browser
// engine tasks to the engine's UI thread; the setup programs post to framework thread 1 through
// the thread registry. The two builds of these sources differ in this and in little else.
#ifndef UIKIT_SHARED_MODAL_WND_UI_THREAD_POST_H_
#define UIKIT_SHARED_MODAL_WND_UI_THREAD_POST_H_

#include <functional>
#include <string>

#ifndef UIKIT_MODAL_SETUP_BUILD
#include "include/base/cef_bind.h"
#include "include/base/cef_callback.h"
#endif

namespace modal_wnd {

#ifdef UIKIT_MODAL_SETUP_BUILD
using DialogCallback = std::function<void(int result, std::wstring path)>;
#else
using DialogCallback = base::Callback<void(int result, std::wstring path)>;
#endif

// Runs |callback|(result, path) on the UI thread. An empty callback is a programming error: the
// client's engine binding stops the program with its check; the setup build drops it. False when
// the UI thread takes no more tasks.
bool PostDialogResult(const DialogCallback& callback, int result, const std::wstring& path);

// Runs |task| on the UI thread; false when that thread takes no more tasks.
bool PostToUiThread(std::function<void()> task);

}  // namespace modal_wnd

#endif  // UIKIT_SHARED_MODAL_WND_UI_THREAD_POST_H_
