// The client's build: the browser engine's UI thread.
#ifndef UIKIT_MODAL_SETUP_BUILD

#include "include/wrapper/cef_closure_task.h"
#include "uikit/shared/modal_wnd/ui_thread_post.h"

namespace modal_wnd {

bool PostDialogResult(const DialogCallback& callback, int result, const std::wstring& path) {
  return CefPostTask(TID_UI, base::Bind(callback, result, path));
}

bool PostToUiThread(std::function<void()> task) {
  return CefPostTask(TID_UI, base::Closure(std::move(task)));
}

}  // namespace modal_wnd

#endif  // UIKIT_MODAL_SETUP_BUILD
