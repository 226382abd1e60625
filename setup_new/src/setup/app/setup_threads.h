#ifndef SETUP_APP_SETUP_THREADS_H_
#define SETUP_APP_SETUP_THREADS_H_

#include <functional>

#include "base/thread/framework_thread.h"

namespace setup {

// Thread 2, "misc thread (global)": runs the install (or uninstall) steps one task at a time.
class MiscThread : public velt::FrameworkThread {
 public:
  MiscThread() : velt::FrameworkThread("misc thread (global)") {}
  ~MiscThread() override { Stop(); }

 protected:
  void Init() override;
  void Cleanup() override;
};

// Thread 1: the program's main thread with the UI loop that owns every window. Init registers
// it, opens the skin archive, starts the ui resources and thread 2, then calls |first_window|;
// Cleanup (after WM_QUIT) stops thread 2, closes the archive and shuts GDI+ down.
class MainThread : public velt::FrameworkThread {
 public:
  explicit MainThread(std::function<void()> first_window)
      : velt::FrameworkThread("MainThread"), first_window_(std::move(first_window)) {}

 protected:
  void Init() override;
  void Cleanup() override;

 private:
  std::function<void()> first_window_;
};

// Ends thread 1's loop (posted there from wherever the program wants to end).
void PostQuitUiLoop();

}  // namespace setup

#endif  // SETUP_APP_SETUP_THREADS_H_
