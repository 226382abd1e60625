#ifndef TESTS_APP_WEFT_REMOVE_RECORDER_H_
#define TESTS_APP_WEFT_REMOVE_RECORDER_H_

#include <windows.h>

#include <mutex>
#include <vector>

#include "app/utils/http_library.h"

namespace app_test {

// The real libweft.dll beside the test program, initialised for the client's binding, with every
// request id the client gives its remove call recorded before the call goes on to the library.
// One at a time.
class WeftRemoveRecorder {
 public:
  WeftRemoveRecorder() {
    current_ = this;
    usable_ = http_library::LoadHttpLibrary();
    HMODULE weft = ::GetModuleHandleW(http_library::kLibraryFileName);
    if (!usable_ || weft == nullptr)
      return;
    http_library::Functions f;
    Resolve(weft, "tovn_http_init", &f.init);
    Resolve(weft, "tovn_http_uninit", &f.uninit);
    Resolve(weft, "tovn_http_init_log", &f.init_log);
    Resolve(weft, "tovn_http_is_init_log", &f.is_init_log);
    Resolve(weft, "tovn_http_create_download_file_request", &f.create_download_file_request);
    Resolve(weft, "tovn_http_create_download_file_range_request",
            &f.create_download_file_range_request);
    Resolve(weft, "tovn_http_create_request", &f.create_request);
    Resolve(weft, "tovn_http_add_request_header", &f.add_request_header);
    Resolve(weft, "tovn_http_set_request_progress_cb", &f.set_request_progress_cb);
    Resolve(weft, "tovn_http_set_request_speed_cb", &f.set_request_speed_cb);
    Resolve(weft, "tovn_http_set_request_transfer_cb", &f.set_request_transfer_cb);
    Resolve(weft, "tovn_http_set_request_method_as_post", &f.set_request_method_as_post);
    Resolve(weft, "tovn_http_set_timeout", &f.set_timeout);
    Resolve(weft, "tovn_http_set_low_speed", &f.set_low_speed);
    Resolve(weft, "tovn_http_set_proxy", &f.set_proxy);
    Resolve(weft, "tovn_http_post_request", &f.post_request);
    Resolve(weft, "tovn_http_remove_request", &f.remove_request);
    library_remove_ = f.remove_request;
    f.remove_request = &Remove;
    http_library::SetFunctionsForTesting(f);
    http_library::Init();
  }
  ~WeftRemoveRecorder() {
    http_library::Uninit();  // every request's callbacks have run once this returns
    http_library::SetFunctionsForTesting(http_library::Functions());
    current_ = nullptr;
  }
  WeftRemoveRecorder(const WeftRemoveRecorder&) = delete;
  WeftRemoveRecorder& operator=(const WeftRemoveRecorder&) = delete;

  // False when libweft.dll could not be loaded beside the program.
  bool usable() const { return usable_ && library_remove_ != nullptr; }

  // The ids given to the remove call, in order.
  std::vector<int> removed() {
    std::lock_guard<std::mutex> guard(lock_);
    return removed_;
  }

 private:
  template <typename F>
  static void Resolve(HMODULE module, const char* name, F* function) {
    *function = reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
  }

  static void TOVN_HTTP_CALL Remove(int request_id) {
    {
      std::lock_guard<std::mutex> guard(current_->lock_);
      current_->removed_.push_back(request_id);
    }
    current_->library_remove_(request_id);
  }

  static inline WeftRemoveRecorder* current_ = nullptr;
  bool usable_ = false;
  decltype(&tovn_http_remove_request) library_remove_ = nullptr;
  std::mutex lock_;
  std::vector<int> removed_;
};

}  // namespace app_test

#endif  // TESTS_APP_WEFT_REMOVE_RECORDER_H_
