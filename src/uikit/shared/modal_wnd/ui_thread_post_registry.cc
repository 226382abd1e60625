// The setup programs' build: framework thread 1, which owns every window.
#ifdef UIKIT_MODAL_SETUP_BUILD

#include "base/thread/thread_registry.h"
#include "uikit/shared/modal_wnd/ui_thread_post.h"

namespace modal_wnd {

bool PostDialogResult(const DialogCallback& callback, int result, const std::wstring& path) {
  if (!callback)
    return false;
  return velt::ThreadRegistry::PostTask(velt::kThreadUI,
                                        [callback, result, path] { callback(result, path); });
}

bool PostToUiThread(std::function<void()> task) {
  return velt::ThreadRegistry::PostTask(velt::kThreadUI, std::move(task));
}

}  // namespace modal_wnd

#endif  // UIKIT_MODAL_SETUP_BUILD
