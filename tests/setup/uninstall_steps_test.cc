// The uninstall steps against a real install folder and user-data folder in a temporary folder,
// with a sink that records what the window would be told and runs the next step at once.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UnInstall/uninstall_list.h"
#include "UnInstall/window/uninstall_steps.h"
#include "base/file/file_util.h"
#include "common/scoped_temp_dir.h"
#include "setup/main/install_paths.h"

namespace uninstall {
namespace {

// Stands in for the uninstall window: it records every percentage posted, counts finish notices,
// and runs each posted step inside PostStep. Because of that, the whole chain that DelFile starts
// has run by the time DelFile returns.
class RecordingSink : public UninstallSink {
 public:
  void PostProgress(int percent) override {
    progress.push_back(percent);
    // The hook runs after the push, so inside on_progress progress.back() is the value that was
    // just reported.
    if (on_progress)
      on_progress();
  }
  void PostFinished() override { ++finished; }
  void PostStep(std::function<void()> step) override { step(); }

  std::vector<int> progress;
  int finished = 0;
  std::function<void()> on_progress;
};

// GetFileAttributesW fails for a missing path and succeeds for files and folders alike. That lets
// one helper check both deleted files and deleted folders.
bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class UninstallStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    local_app_data_ = temp_.File(L"Local\\");
    // Hands the temporary Local folder to the install paths, so UserData() below names the
    // user-data folder the steps act on. TearDown resets the paths with no argument.
    setup::ResetInstallPathsForTesting(&local_app_data_);
    install_dir_ = temp_.File(L"orbanel\\");
    setup::SetInstallDir(install_dir_);
    // Each folder gets a top-level file and a nested one, so deleting a folder must also go
    // through subfolders.
    for (const std::wstring& file :
         {install_dir_ + L"tessaly.exe", install_dir_ + L"themes\\default\\global.xml",
          UserData() + L"logs\\a.log", UserData() + L"setting.db"}) {
      ASSERT_TRUE(velt::CreateDirectoryTree(velt::ExtractDirectory(file)));
      ASSERT_EQ(velt::WriteWholeFile(file, "x"), 1);
    }
  }
  void TearDown() override { setup::ResetInstallPathsForTesting(); }

  std::wstring UserData() const { return local_app_data_ + L"\\Corvane\\Tessaly\\"; }

  test_util::ScopedTempDir temp_;
  std::wstring local_app_data_;
  std::wstring install_dir_;
  RecordingSink sink_;
  UninstallSharedState state_;
  setup::UninstallLists lists_;
};

// The table holds base + i * range / n, rounded down. For example, {10, 41, 80, 42} gives 10 +
// 3280 / 42 = 10 + 78 = 88, and {0, 3, 10, 4} gives 30 / 4 = 7. With n = 0 the result is just the
// base, so no division happens.
TEST(StepProgressTest, FollowsTheStepTable) {
  struct Case {
    int base, i, range, n, expected;
  } cases[] = {
      {0, 0, 10, 4, 0},    {0, 1, 10, 4, 2},   {0, 2, 10, 4, 5},   {0, 3, 10, 4, 7},
      {10, 41, 80, 42, 88}, {90, 0, 5, 2, 90}, {90, 1, 5, 2, 92},  {95, 3, 5, 4, 98},
      {95, 0, 5, 0, 95},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StepProgress(c.base, c.i, c.range, c.n), c.expected) << c.i << "/" << c.n;
}

TEST_F(UninstallStepsTest, KeepingTheDataLeavesTheUserFolder) {
  UninstallSteps steps(&sink_, &state_, &lists_);
  steps.DelFile(false);
  EXPECT_FALSE(Exists(install_dir_));
  EXPECT_TRUE(Exists(UserData() + L"setting.db"));
  EXPECT_EQ(sink_.finished, 1);
  EXPECT_EQ(state_.progress_base.load(), 100);
  // Shortcuts 0..7, install folder 10..88, then straight to the registry's 95..100.
  const std::vector<int> tail(sink_.progress.end() - lists_.BuildUninstallRegistryList() - 2,
                              sink_.progress.end());
  EXPECT_EQ(tail.front(), 88);
  // 95 right after 88 means nothing was reported in the 90..95 user-data range when the data is
  // kept.
  EXPECT_EQ(tail[1], 95);
  EXPECT_EQ(tail.back(), 100);
  EXPECT_EQ(sink_.progress.front(), 0);
}

TEST_F(UninstallStepsTest, RemovingTheDataDeletesTheUserFolder) {
  UninstallSteps steps(&sink_, &state_, &lists_);
  steps.DelFile(true);
  EXPECT_FALSE(Exists(install_dir_));
  EXPECT_FALSE(Exists(UserData()));
  ASSERT_GE(sink_.progress.size(), 4u);
  // Each registry entry gives one report, and the final 100 gives one more. So user_data_end is
  // the index of the first registry report.
  const size_t registry = static_cast<size_t>(lists_.BuildUninstallRegistryList());
  const size_t user_data_end = sink_.progress.size() - registry - 1;
  // The user folder has two top-level entries, logs and setting.db. By the table, StepProgress(90,
  // 0, 5, 2) = 90 and StepProgress(90, 1, 5, 2) = 92.
  EXPECT_EQ(sink_.progress[user_data_end - 2], 90);
  EXPECT_EQ(sink_.progress[user_data_end - 1], 92);
  EXPECT_EQ(sink_.finished, 1);
}

// The window goes right after the second entry of the install folder (the client) was deleted:
// that is the last one deleted, nothing more is reported, and the chain still reaches its finish.
TEST_F(UninstallStepsTest, StopEndsTheDeletionAfterTheCurrentEntry) {
  // The first install-folder entry reports 10, so the first report of 11 or more comes from the
  // second entry. The stop flag is set right after that report.
  sink_.on_progress = [this]() {
    if (sink_.progress.back() >= 11)
      state_.UninstallStopped = true;
  };
  UninstallSteps steps(&sink_, &state_, &lists_);
  steps.DelFile(true);
  EXPECT_EQ(sink_.progress.back(), 11) << "no progress after the stop";
  EXPECT_FALSE(Exists(install_dir_ + L"tessaly.exe")) << "entry 1 is the client";
  // The nested file was not reached, and the user data survives because its step comes after the
  // stopped install-folder step.
  EXPECT_TRUE(Exists(install_dir_ + L"themes\\default\\global.xml"));
  EXPECT_TRUE(Exists(UserData() + L"setting.db"));
  // Even after a stop, the finish is posted exactly once and the progress base reaches 100.
  EXPECT_EQ(sink_.finished, 1);
  EXPECT_EQ(state_.progress_base.load(), 100);
}

}  // namespace
}  // namespace uninstall
