// Thread 1 for tests of the setup programs' windows: registered as the UI thread, with the ui
// resources started on a skin folder and its string table loaded.
#ifndef TESTS_SETUP_SKIN_UI_THREAD_H_
#define TESTS_SETUP_SKIN_UI_THREAD_H_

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

}  // namespace setup

#endif  // TESTS_SETUP_SKIN_UI_THREAD_H_
