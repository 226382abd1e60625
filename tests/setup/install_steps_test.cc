#include <windows.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/file/file_util.h"
#include "common/scoped_temp_dir.h"
#include "registry_test_util.h"
#include "setup/main/install_paths.h"
#include "setup/steps/install_steps.h"

namespace setup {
namespace {

struct Finish {
  std::wstring tip;
  int res;
};

// Records what the steps report and runs posted steps when the test says so. Questions are
// answered from a script, synchronously, as the setup window's answer task would.
class RecordingSink : public InstallSink {
 public:
  explicit RecordingSink(InstallSharedState* state) : state_(state) {}

  void PostProgress(int percent) override {
    progress.push_back(percent);
    if (on_progress)
      on_progress(percent);
  }
  void PostRetryQuestion(const std::wstring& text, const std::wstring& path,
                         const std::wstring&) override {
    questions.push_back(text + L"|" + path);
    int answer = 1;
    if (!answers.empty()) {
      answer = answers.front().first;
      if (answers.front().second)
        answers.front().second();
      answers.pop_front();
    }
    state_->prompt_answer = answer;
  }
  void PostFinished(const std::wstring& tip, int res) override { finishes.push_back({tip, res}); }
  void PostStep(std::function<void()> step) override { steps.push_back(std::move(step)); }

  // Runs posted steps until none is left; returns how many ran.
  int RunSteps() {
    int count = 0;
    while (!steps.empty()) {
      auto step = std::move(steps.front());
      steps.pop_front();
      step();
      ++count;
    }
    return count;
  }

  std::vector<int> progress;
  std::vector<std::wstring> questions;
  std::vector<Finish> finishes;
  std::deque<std::function<void()>> steps;
  // Answer and an action run just before it is given.
  std::deque<std::pair<int, std::function<void()>>> answers;
  std::function<void(int)> on_progress;

 private:
  InstallSharedState* state_;
};

class InstallStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(velt::ReadWholeFile(L"fixtures\\payload.7z", payload_)) << "made by the build";
    SetInstallDir(dir_.path());
    steps_.SetPayload(payload_.data(), static_cast<uint32_t>(payload_.size()));
  }

  test_util::ScopedTempDir dir_{L"tessaly_steps_"};
  std::string payload_;
  InstallSharedState state_;
  RecordingSink sink_{&state_};
  InstallSteps steps_{&sink_, &state_};
};

// The payload fixture: release/ notes.txt, empty.txt, tool.exe, nested/one/two/deep.txt with
// their folders.
TEST_F(InstallStepsTest, UnpackingPostsOneValueBeforeEachEntryAndHandsOnToTheShortcuts) {
  state_.progress_base = 10;
  steps_.BeginUnzip();
  ASSERT_TRUE(sink_.finishes.empty());
  ASSERT_FALSE(sink_.progress.empty());
  const size_t n = sink_.progress.size();
  EXPECT_EQ(sink_.progress.front(), 10) << "before the first entry";
  EXPECT_EQ(sink_.progress.back(), static_cast<int>((n - 1) * 80.0 / n) + 10);
  for (size_t i = 0; i < n; ++i)
    EXPECT_EQ(sink_.progress[i], static_cast<int>(i * 80.0 / n) + 10) << i;
  EXPECT_EQ(state_.progress_base.load(), 90);
  EXPECT_EQ(sink_.steps.size(), 1u) << "CreateLink posted";
  std::string notes;
  EXPECT_TRUE(velt::ReadWholeFile(dir_.File(L"notes.txt"), notes));
  EXPECT_TRUE(velt::ReadWholeFile(dir_.File(L"nested\\one\\two\\deep.txt"), notes));
}

TEST_F(InstallStepsTest, PayloadFailuresFinishWithTheTip) {
  const struct {
    const char* name;
    std::string bytes;
    bool missing;
    int res;
  } cases[] = {
      {"missing resource", "", true, kUnzipNoPayload},
      {"no archive", std::string(4096, 'x'), false, -1},
  };
  for (const auto& c : cases) {
    InstallSharedState state;
    RecordingSink sink(&state);
    InstallSteps steps(&sink, &state);
    steps.SetPayload(c.missing ? nullptr : c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    steps.BeginUnzip();
    ASSERT_EQ(sink.finishes.size(), 1u) << c.name;
    EXPECT_EQ(sink.finishes[0].tip, kUnzipFailedTip) << c.name;
    if (c.res >= 0) {
      EXPECT_EQ(sink.finishes[0].res, c.res) << c.name;
    } else {
      EXPECT_NE(sink.finishes[0].res, 0) << c.name;
    }
    EXPECT_TRUE(sink.steps.empty()) << c.name;
  }
}

// A file held open by another program: retry while it is held asks again, retry after it is
// released writes it, ignore leaves it out and the unpacking still succeeds, stop ends it.
TEST_F(InstallStepsTest, BusyFileAsksRetryIgnoreOrStop) {
  const std::wstring busy = dir_.File(L"notes.txt");
  ASSERT_TRUE(velt::CreateDirectoryTree(dir_.path()));
  HANDLE holder = ::CreateFileW(busy.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  sink_.answers.push_back({kAnswerRetry, nullptr});
  sink_.answers.push_back({kAnswerRetry, [&]() { ::CloseHandle(holder); }});
  steps_.BeginUnzip();
  ASSERT_EQ(sink_.questions.size(), 2u);
  EXPECT_EQ(sink_.questions[0], std::wstring(kFileBusyText) + L"|" + busy);
  EXPECT_EQ(sink_.questions[1], sink_.questions[0]);
  EXPECT_TRUE(sink_.finishes.empty());
  EXPECT_EQ(sink_.steps.size(), 1u);
  std::string notes;
  EXPECT_TRUE(velt::ReadWholeFile(busy, notes));
  EXPECT_GT(notes.size(), 1000u);

  for (int answer : {kAnswerIgnore, 1, 0}) {
    InstallSharedState state;
    RecordingSink sink(&state);
    InstallSteps steps(&sink, &state);
    steps.SetPayload(payload_.data(), static_cast<uint32_t>(payload_.size()));
    holder = ::CreateFileW(busy.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    sink.answers.push_back({answer, nullptr});
    steps.BeginUnzip();
    ::CloseHandle(holder);
    EXPECT_EQ(sink.questions.size(), 1u) << answer;
    if (answer == kAnswerIgnore) {
      EXPECT_TRUE(sink.finishes.empty());
      EXPECT_EQ(sink.steps.size(), 1u) << "goes on to the shortcuts";
    } else {
      ASSERT_EQ(sink.finishes.size(), 1u) << answer;
      EXPECT_EQ(sink.finishes[0].res, kUnzipFileError);
      EXPECT_EQ(sink.finishes[0].tip, L"") << "a stop shows no tip";
    }
  }
}

// The window going away while the question is open: the wait ends as "stop".
TEST_F(InstallStepsTest, CancelWhileAskingStops) {
  InstallSharedState state;
  struct Silent : RecordingSink {
    using RecordingSink::RecordingSink;
    InstallSharedState* shared = nullptr;
    void PostRetryQuestion(const std::wstring&, const std::wstring&,
                           const std::wstring&) override {
      shared->cancel = true;  // nobody answers; the window is destroyed meanwhile
    }
  } sink(&state);
  sink.shared = &state;
  InstallSteps steps(&sink, &state);
  EXPECT_EQ(steps.AskRetryIgnoreStop(L"q", L"C:/a//b", L""), 0);
}

TEST_F(InstallStepsTest, CancelDuringUnpackingPostsNothingMore) {
  state_.progress_base = 10;
  sink_.on_progress = [this](int) {
    if (sink_.progress.size() == 2)
      state_.cancel = true;
  };
  steps_.BeginUnzip();
  EXPECT_EQ(sink_.progress.size(), 2u);
  EXPECT_TRUE(sink_.steps.empty());
  EXPECT_TRUE(sink_.finishes.empty());
}

// The whole chain in one install folder: the delete step's ten percent, the unpacking's eighty,
// the shortcuts' five and the registry's last five, then one successful finish.
TEST_F(InstallStepsTest, WholeChainReachesOneHundredOnce) {
  steps_.DelFile();
  ASSERT_FALSE(sink_.progress.empty());
  const size_t deletes = sink_.progress.size();
  for (size_t i = 0; i < deletes; ++i)
    EXPECT_EQ(sink_.progress[i], static_cast<int>(i * 10.0 / deletes)) << i;
  EXPECT_EQ(state_.progress_base.load(), 10);
  EXPECT_EQ(sink_.RunSteps(), 3) << "unpacking, shortcuts, registry";
  ASSERT_EQ(sink_.finishes.size(), 1u);
  EXPECT_EQ(sink_.finishes[0].res, 0);
  EXPECT_EQ(sink_.finishes[0].tip, L"");
  EXPECT_EQ(sink_.progress.back(), 100);
  EXPECT_EQ(std::count(sink_.progress.begin(), sink_.progress.end(), 100), 1);
  // Up to the shortcuts' 95 the bar only grows; the registry items then count 95 ... 99 and the
  // registry deletions 95 ... 99 again.
  const auto shortcuts = std::find(sink_.progress.begin(), sink_.progress.end(), 95);
  ASSERT_NE(shortcuts, sink_.progress.end());
  EXPECT_TRUE(std::is_sorted(sink_.progress.begin(), shortcuts + 1));
  for (auto it = shortcuts; it != sink_.progress.end(); ++it)
    EXPECT_TRUE(*it >= 95 && *it <= 100) << *it;
  std::wstring recorded;
  EXPECT_TRUE(test_util::ReadRegString(HKEY_LOCAL_MACHINE, L"Software\\Corvane\\Tessaly",
                                       L"install_dir", KEY_WOW64_32KEY, &recorded));
  EXPECT_EQ(recorded, dir_.path());
  test_util::RemoveRegTree(HKEY_LOCAL_MACHINE, L"Software\\Corvane\\Tessaly");
}

}  // namespace
}  // namespace setup
