// Modal dialogs on threads of their own: the thread that owns the skinned windows keeps pumping
// its messages while a common dialog is open (the dialog only disables its owner), and the
// result comes back as a task on that thread.
//
// Threads: RunDialog, RemoveRunner and the destruction of runners on the UI thread; the dialog
// and OnRunnerFinished on the runner's own thread. The manager's lock guards the runner list
// only; a runner is destroyed outside it.
#ifndef UIKIT_SHARED_MODAL_WND_ASYNC_MODAL_RUNNER_H_
#define UIKIT_SHARED_MODAL_WND_ASYNC_MODAL_RUNNER_H_

#include <windows.h>

#include <atomic>
#include <list>
#include <memory>

#include "base/callback/weak_callback.h"
#include "base/synchronization/lock.h"
#include "base/thread/thread.h"
#include "uikit/shared/modal_wnd/modal_wnd_base.h"

// One thread that runs exactly one dialog and owns it.
class AsyncModalRunner : public velt::Thread {
 public:
  class Delegate {
   public:
    // On the runner's thread, once the dialog has ended.
    virtual void OnRunnerFinished(AsyncModalRunner* runner) = 0;

   protected:
    virtual ~Delegate() = default;
  };

  explicit AsyncModalRunner(Delegate* delegate);
  // Ends a dialog that is still open (WM_QUIT to its thread), deletes it and waits for the
  // thread.
  ~AsyncModalRunner() override;

  // Takes |dialog|, starts the thread and waits until it runs. False when the thread could not
  // be started (the dialog then stays with the runner).
  bool DoModal(ModalWndBase* dialog);
  // Posts WM_QUIT to a running thread, once.
  void PostQuit();

  bool is_running() const { return is_running_; }
  bool quit_posted() const { return quit_posted_.load(); }

 protected:
  void Run() override;

 private:
  struct HandleCloser {
    void operator()(HANDLE h) const { ::CloseHandle(h); }
  };

  bool is_running_ = false;
  std::atomic<bool> quit_posted_{false};
  Delegate* delegate_;
  std::unique_ptr<void, HandleCloser> started_event_;
  std::unique_ptr<ModalWndBase> dialog_;
};

// Starts runners and keeps them until their dialogs have ended; one per process.
class AsyncModalRunnerManager : public AsyncModalRunner::Delegate
#ifndef UIKIT_MODAL_SETUP_BUILD
    , public velt::SupportWeakCallback
#endif
{
 public:
  // Created on first use. The client's lives until the process's static objects go; the setup
  // programs' is destroyed by the at-exit manager.
  static AsyncModalRunnerManager* GetInstance();

  // Runs |dialog| on a new runner and hands it over. True when the runner's thread has started;
  // false for a null dialog or a thread that cannot start.
  bool RunDialog(ModalWndBase* dialog);
  void OnRunnerFinished(AsyncModalRunner* runner) override;
  // On the UI thread: forgets |runner| and destroys it.
  void RemoveRunner(AsyncModalRunner* runner);
  // Ends every runner: open dialogs get WM_QUIT, their threads are waited for. From its start on
  // nothing more is posted to the UI thread, whose loop may be gone by then (until a later
  // RunDialog starts afresh).
  void StopAll();

  // True while results and removals may still be posted to the UI thread.
  static bool IsPostingAllowed();
  // Holds off StopAll while a result is being posted, so that "stopped" means nothing more
  // reaches the UI thread.
  static velt::CriticalSectionLock& PostingLock();

  size_t GetRunnerCount();

  AsyncModalRunnerManager();
  ~AsyncModalRunnerManager() override;

 private:
  velt::CriticalSectionLock lock_;
  std::list<std::shared_ptr<AsyncModalRunner>> runners_;
};

#endif  // UIKIT_SHARED_MODAL_WND_ASYNC_MODAL_RUNNER_H_
