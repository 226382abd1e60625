// Thread 1 for tests of the setup programs' windows: registered as the UI thread, with the ui
// resources started on a skin folder and its string table loaded.
#ifndef TESTS_SETUP_SKIN_UI_THREAD_H_
#define TESTS_SETUP_SKIN_UI_THREAD_H_

#include <windows.h>

#include <functional>
#include <string>

#include "base/thread/framework_thread.h"
#include "base/thread/thread_registry.h"
#include "ui/core/global_resources.h"
#include "ui/core/multi_language.h"

namespace setup {

class SkinUiThread : public velt::FrameworkThread {
 public:
  // |res_dir|: the skin's folder as Windows sees it, ending in a separator.
  explicit SkinUiThread(std::wstring res_dir)
      : velt::FrameworkThread("test ui"), res_dir_(std::move(res_dir)) {}
  ~SkinUiThread() override { Stop(); }

 protected:
  void Init() override {
    velt::ThreadRegistry::Register(velt::kThreadUI);
    ui::GlobalResources::Startup(res_dir_, ui::CreateControlCallback());
    ui::MutiLanSupport::GetInstance()->LoadStringTable(res_dir_ + L"gdstrings.ini");
  }
  void Cleanup() override { velt::ThreadRegistry::Unregister(); }

 private:
  const std::wstring res_dir_;
};

// Runs |task| on thread 1 and waits for it (10 s at most); false when thread 1 has ended or the
// task did not finish in time.
inline bool RunOnUiAndWait(const std::function<void()>& task) {
  HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool ran = velt::ThreadRegistry::PostTask(velt::kThreadUI, [&]() {
    task();
    ::SetEvent(done);
  });
  ran = ran && ::WaitForSingleObject(done, 10000) == WAIT_OBJECT_0;
  ::CloseHandle(done);
  return ran;
}

}  // namespace setup

#endif  // TESTS_SETUP_SKIN_UI_THREAD_H_
