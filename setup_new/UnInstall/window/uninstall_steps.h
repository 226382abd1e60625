#ifndef UNINSTALL_WINDOW_UNINSTALL_STEPS_H_
#define UNINSTALL_WINDOW_UNINSTALL_STEPS_H_

#include <atomic>
#include <functional>

namespace setup {
class UninstallLists;
}

namespace uninstall {

// Values thread 1 and thread 2 share during an uninstall.
struct UninstallSharedState {
  std::atomic<bool> UninstallStopped{false};  // the window is gone: delete nothing more
  std::atomic<int> progress_base{0};  // percent reached by the finished steps
};
// The uninstaller's one instance.
UninstallSharedState& GetUninstallSharedState();

// Where the steps report: the window posts each call to the thread it belongs to, bound to its
// weak flag; tests record the calls.
class UninstallSink {
 public:
  virtual ~UninstallSink() = default;
  virtual void PostProgress(int percent) = 0;            // to thread 1
  virtual void PostFinished() = 0;                        // to thread 1
  virtual void PostStep(std::function<void()> step) = 0;  // to thread 2
};

// The progress shown after entry |i| of |n| of a step that spans |range| percent from |base|.
int StepProgress(int base, int i, int range, int n);

// The uninstall as two steps on the worker thread: DelFile removes the shortcuts, the install
// folder's files and, when asked, the user data; it posts DelReg, which removes the registry
// entries and posts the finish. Failures to delete are ignored. Once `UninstallStopped` is set no entry
// is deleted and no progress is posted, but the chain still runs to its finish.
//
// Thread: the steps run on thread 2; the object outlives them (it lives to the process's end).
class UninstallSteps {
 public:
  UninstallSteps(UninstallSink* sink, UninstallSharedState* state, setup::UninstallLists* lists)
      : sink_(sink), state_(state), lists_(lists) {}

  void DelFile(bool delete_user_data);
  void DelReg();

 private:
  void RunList(int list_id, int range);

  UninstallSink* sink_;
  UninstallSharedState* state_;
  setup::UninstallLists* lists_;
};

}  // namespace uninstall

#endif  // UNINSTALL_WINDOW_UNINSTALL_STEPS_H_
