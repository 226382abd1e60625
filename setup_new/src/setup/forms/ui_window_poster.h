#ifndef SETUP_FORMS_UI_WINDOW_POSTER_H_
#define SETUP_FORMS_UI_WINDOW_POSTER_H_

#include <functional>
#include <memory>
#include <utility>

#include "base/callback/weak_callback.h"
#include "base/thread/thread_registry.h"

namespace setup {

// Carries calls from any thread to a window on thread 1; a call that arrives after the window is
// gone is dropped. Holds only the window's weak flag, so it may outlive the window.
//
// Thread: Post from any thread; the call runs on thread 1, the only one that may touch the window.
template <typename Window>
class UiWindowPoster {
 public:
  // On thread 1, while |window| lives.
  explicit UiWindowPoster(Window* window) : window_(window), flag_(window->GetWeakFlag()) {}

  void Post(std::function<void(Window*)> call) const {
    Window* window = window_;
    velt::ThreadRegistry::PostTask(
        velt::kThreadUI, velt::WeakCallback<std::function<void()>>(
                             flag_, [window, call = std::move(call)]() { call(window); }));
  }

 private:
  Window* window_;
  std::weak_ptr<velt::WeakFlag> flag_;
};

}  // namespace setup

#endif  // SETUP_FORMS_UI_WINDOW_POSTER_H_
