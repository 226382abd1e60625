/*
 * Runs each modal dialog on its own thread and lets the UI thread drop finished runners. DoModal
 * starts a runner's thread and waits for its signal; the thread then runs the dialog and tells the
 * manager. The manager posts the runner's removal to the UI thread. The manager keeps runners as
 * shared pointers in a locked list. StopAll forbids further posts, posts WM_QUIT to every runner
 * and joins them all.
 */
#include "uikit/shared/modal_wnd/async_modal_runner.h"

#include <cassert>
#include <utility>
#include <vector>

#include "base/thread/thread_name.h"
#include "uikit/shared/modal_wnd/ui_thread_post.h"

#ifdef UIKIT_MODAL_SETUP_BUILD
#include "base/util/at_exit.h"
#endif

namespace {

// Read by finished runners under PostingLock. It is false from StopAll until the next RunDialog.
std::atomic<bool> g_posting_allowed{true};

}  // namespace

AsyncModalRunner::AsyncModalRunner(Delegate* delegate)
    : delegate_(delegate), started_event_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

AsyncModalRunner::~AsyncModalRunner() {
  PostQuit();
  // The thread may still be inside the dialog: it ends before the dialog goes.
  Join();
  dialog_.reset();
  started_event_.reset();
}

bool AsyncModalRunner::DoModal(ModalWndBase* dialog) {
#ifndef UIKIT_MODAL_SETUP_BUILD
  assert(!is_running_ && "a runner is started only once");
#endif
  // The runner owns the dialog from here on, even when the thread cannot be created.
  dialog_.reset(dialog);
  if (!started_event_ || !Create())
    return false;
  // Only after this does PostQuit post anything; before it, quitting does nothing.
  is_running_ = ::WaitForSingleObject(started_event_.get(), INFINITE) == WAIT_OBJECT_0;
  return is_running_;
}

void AsyncModalRunner::PostQuit() {
  // The exchange lets WM_QUIT be posted at most once, even when StopAll and the destructor both
  // call.
  if (!is_running_ || quit_posted_.exchange(true))
    return;
  ::PostThreadMessageW(thread_id(), WM_QUIT, 0, 0);
}

void AsyncModalRunner::Run() {
#ifndef UIKIT_MODAL_SETUP_BUILD
  velt::SetThreadNameForDebugger(::GetCurrentThreadId(), "AsyncModalRunner");
#endif
  ::SetEvent(started_event_.get());
  if (dialog_)
    dialog_->RunModal();
  // This runs on the runner thread, after the dialog's loop has ended.
  if (delegate_)
    delegate_->OnRunnerFinished(this);
}

AsyncModalRunnerManager* AsyncModalRunnerManager::GetInstance() {
#ifdef UIKIT_MODAL_SETUP_BUILD
  static std::atomic<AsyncModalRunnerManager*> instance{nullptr};
  static velt::CriticalSectionLock create_lock;
  // The lock keeps two threads from both creating a manager. The instance is deleted by the
  // at-exit manager.
  velt::ScopedLock guard(create_lock);
  if (instance.load() == nullptr) {
    auto* manager = new AsyncModalRunnerManager();
    instance.store(manager);
    velt::AtExitManager::RegisterTask([] { delete instance.exchange(nullptr); });
  }
  return instance.load();
#else
  static AsyncModalRunnerManager manager;
  return &manager;
#endif
}

AsyncModalRunnerManager::AsyncModalRunnerManager() {
  PostingLock();  // made first, so it outlives a manager that is a static object too
#ifndef UIKIT_MODAL_SETUP_BUILD
  GetWeakFlag();  // made here, so runner threads only ever copy it
#endif
  g_posting_allowed.store(true);
}

AsyncModalRunnerManager::~AsyncModalRunnerManager() { StopAll(); }

bool AsyncModalRunnerManager::RunDialog(ModalWndBase* dialog) {
  if (dialog == nullptr)
    return false;
  {
    // StopAll joined every earlier runner, so a dialog started later may post again.
    velt::ScopedLock guard(PostingLock());
    // Setting the flag under the lock keeps it from changing between a runner's check and its
    // post.
    g_posting_allowed.store(true);
  }
  auto runner = std::make_shared<AsyncModalRunner>(this);
  {
    velt::ScopedLock guard(lock_);
    runners_.push_back(runner);
  }
  // The runner is listed before its thread starts, so even a dialog that ends at once finds itself
  // in the list.
  return runner->DoModal(dialog);
}

void AsyncModalRunnerManager::OnRunnerFinished(AsyncModalRunner* runner) {
  // Checking and posting under the same lock that StopAll takes means no runner posts once StopAll
  // has cleared the flag.
  velt::ScopedLock guard(PostingLock());
  if (!IsPostingAllowed())
    return;
#ifdef UIKIT_MODAL_SETUP_BUILD
  modal_wnd::PostToUiThread([this, runner] { RemoveRunner(runner); });
#else
  modal_wnd::PostToUiThread(
      BindWeak([this, runner] { RemoveRunner(runner); }));
#endif
}

void AsyncModalRunnerManager::RemoveRunner(AsyncModalRunner* runner) {
  std::shared_ptr<AsyncModalRunner> removed;
  {
    velt::ScopedLock guard(lock_);
    for (auto it = runners_.begin(); it != runners_.end(); ++it) {
      // A runner already taken by StopAll is not found, and then nothing is removed.
      if (it->get() == runner) {
        removed = std::move(*it);
        runners_.erase(it);
        break;
      }
    }
  }
  // |removed| goes here, outside the lock: its thread has ended or is about to.
}

void AsyncModalRunnerManager::StopAll() {
  {
    velt::ScopedLock guard(PostingLock());
    g_posting_allowed.store(false);
  }
  std::list<std::shared_ptr<AsyncModalRunner>> runners;
  {
    velt::ScopedLock guard(lock_);
    // Swapping the list out lets the joins run without lock_, which a concurrent RemoveRunner
    // needs.
    runners.swap(runners_);
  }
  for (auto& runner : runners)
    runner->PostQuit();
  // Every quit is posted before the first join, so all threads wind down at once rather than one
  // after another.
  for (auto& runner : runners)
    runner->Join();
  runners.clear();
}

bool AsyncModalRunnerManager::IsPostingAllowed() { return g_posting_allowed.load(); }

velt::CriticalSectionLock& AsyncModalRunnerManager::PostingLock() {
  static velt::CriticalSectionLock lock;
  return lock;
}

size_t AsyncModalRunnerManager::GetRunnerCount() {
  velt::ScopedLock guard(lock_);
  return runners_.size();
}
