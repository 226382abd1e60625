#ifndef UI_CORE_IMAGE_LOAD_THREAD_H_
#define UI_CORE_IMAGE_LOAD_THREAD_H_

#include "base/message_loop/message_loop_proxy.h"
#include "base/message_loop/thread_safe_ref_count.h"

namespace ui {

// The loop that decodes background images off the UI thread. A program hands its image
// thread's loop in; without one the framework looks for a thread the program registered under
// kRegisteredThreadId, and without that images are decoded at their first draw. UI thread only.
class ImageLoadThread {
 public:
  // The thread-registry identifier the setup programs give their image thread.
  static constexpr int kRegisteredThreadId = 3;

  ImageLoadThread() = delete;

  // Null goes back to the registry lookup.
  static void Set(velt::RefPtr<velt::MessageLoopProxy> loop);
  static velt::RefPtr<velt::MessageLoopProxy> Get();
};

}  // namespace ui

#endif  // UI_CORE_IMAGE_LOAD_THREAD_H_
