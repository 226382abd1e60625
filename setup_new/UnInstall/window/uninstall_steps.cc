/*
 * Runs the uninstall on thread 2 as a fixed chain: DelFile walks three path lists through RunList,
 * then posts DelReg, which walks the registry list and posts the finish. Progress is one shared
 * percentage: after each list DelFile stores the percent reached in progress_base, and the next
 * list or step reads it once as its starting point.
 */
#include "UnInstall/window/uninstall_steps.h"

#include "UnInstall/uninstall_list.h"
#include "base/log/log.h"
#include "setup/main/registry_item.h"

namespace uninstall {

// Allocated once and never deleted, so the reference stays valid to the very end of the process.
UninstallSharedState& GetUninstallSharedState() {
  static UninstallSharedState* state = new UninstallSharedState();
  return *state;
}

// Example: base 10, entry 40 of 100, range 80 gives 10 + 32 = 42; the last entry shows base plus
// range*(n-1)/n, and the next stored base covers the rest.
int StepProgress(int base, int i, int range, int n) {
  if (n <= 0)
    return base;
  return base + static_cast<int>(static_cast<double>(i) * range / n);
}

void UninstallSteps::RunList(int list_id, int range) {
  const int n = lists_->BuildUninstallPathList(list_id);
  const int base = state_->progress_base.load();
  for (int i = 0; i < n; ++i) {
    if (state_->UninstallStopped.load())
      return;
    lists_->DeleteUninstallPathEntry(i);
    if (!state_->UninstallStopped.load())
      sink_->PostProgress(StepProgress(base, i, range, n));
  }
}

void UninstallSteps::DelFile(bool delete_user_data) {
  VLOG(LV_APP, "DelFile begin");
  VLOG(LV_APP, "Del Link");
  RunList(setup::kUninstallShortcuts, 10);
  state_->progress_base = 10;
  VLOG(LV_APP, "Del Install Dir");
  RunList(setup::kUninstallInstallFolder, 80);
  state_->progress_base = 90;
  if (delete_user_data) {
    VLOG(LV_APP, "Del Install userdata");
    RunList(setup::kUninstallUserData, 5);
  } else {
    VLOG(LV_APP, "Not Del Install userdata");
  }
  state_->progress_base = 95;
  VLOG(LV_APP, "DelFile end");
  sink_->PostStep([this]() { DelReg(); });
}

void UninstallSteps::DelReg() {
  VLOG(LV_APP, "DelReg begin");
  const int n = lists_->BuildUninstallRegistryList();
  const int base = state_->progress_base.load();
  for (int i = 0; i < n; ++i) {
    if (state_->UninstallStopped.load())
      break;
    // A key that cannot go (sub-keys, rights) simply stays.
    setup::RegistryItem item = lists_->registry_list().items()[static_cast<size_t>(i)];
    item.Apply();
    if (!state_->UninstallStopped.load())
      sink_->PostProgress(StepProgress(base, i, 5, n));
  }
  state_->progress_base = 100;
  if (!state_->UninstallStopped.load())
    sink_->PostProgress(100);
  VLOG(LV_APP, "DelReg end");
  sink_->PostFinished();
}

}  // namespace uninstall
