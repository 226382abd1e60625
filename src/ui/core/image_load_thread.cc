#include "ui/core/image_load_thread.h"

#include "base/thread/thread_registry.h"
#include "ui/utils/no_destructor.h"

namespace ui {

namespace {

velt::RefPtr<velt::MessageLoopProxy>& HandedLoop() {
  // Never destroyed: the proxy may be asked for while statics go away.
  static NoDestructor<velt::RefPtr<velt::MessageLoopProxy>> loop;
  return *loop;
}

}  // namespace

void ImageLoadThread::Set(velt::RefPtr<velt::MessageLoopProxy> loop) {
  HandedLoop() = std::move(loop);
}

velt::RefPtr<velt::MessageLoopProxy> ImageLoadThread::Get() {
  if (HandedLoop())
    return HandedLoop();
  return velt::ThreadRegistry::GetLoopProxy(kRegisteredThreadId);
}

}  // namespace ui
