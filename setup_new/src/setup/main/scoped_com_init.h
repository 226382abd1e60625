// COM for the current scope on this thread. A thread whose COM is already initialised (S_FALSE)
// or initialised for another apartment (RPC_E_CHANGED_MODE) can use COM as well; only a
// successful CoInitialize is balanced by CoUninitialize.
#ifndef SETUP_MAIN_SCOPED_COM_INIT_H_
#define SETUP_MAIN_SCOPED_COM_INIT_H_

#include <objbase.h>

namespace setup {

class ScopedComInit {
 public:
  ScopedComInit() : result_(::CoInitialize(nullptr)) {}
  ~ScopedComInit() {
    if (SUCCEEDED(result_))
      ::CoUninitialize();
  }
  ScopedComInit(const ScopedComInit&) = delete;
  ScopedComInit& operator=(const ScopedComInit&) = delete;

  bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  const HRESULT result_;
};

}  // namespace setup

#endif  // SETUP_MAIN_SCOPED_COM_INIT_H_
