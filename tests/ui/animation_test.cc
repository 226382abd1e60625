/*
 * Tests AnimationPlayer and AnimationSet on fake timers, where each timers_.Run(ms) moves the
 * animation forward by that many milliseconds, so every step happens in a fixed order. Attach
 * routes a player's value and completion callbacks into a Recorder. NonDecreasing and
 * NonIncreasing then check that a recorded run moved in one direction only. Player tests pin the
 * total time ComputeFactors derives, the exact end value, turning back with Reverse and Continue,
 * and that destruction or Reset stops all stepping. Set tests drive FakeOwner, which holds an
 * AnimationSet built with itself as owner and records every value the set writes back.
 */
#include "ui/animation/animation_player.h"
#include "ui/animation/animation_set.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fake_timer.h"

namespace {

using ui::AnimationPlayer;
using ui::AnimationSet;
using ui_test::FakeTimerScope;

// values keeps every value callback in arrival order. completes counts completion callbacks, and
// the tests expect it to stay at 1 even after further timer runs.
struct Recorder {
  std::vector<int> values;
  int completes = 0;
};

// Both lambdas capture the recorder by reference, so the recorder must outlive every callback the
// player can still make. Each test declares its recorder before its player for that reason.
void Attach(AnimationPlayer& player, Recorder& recorder) {
  player.SetCallback([&recorder](int value) { recorder.values.push_back(value); });
  player.SetCompleteCallback([&recorder] { ++recorder.completes; });
}

// The loop starts at index 1, so an empty or one-element list counts as monotonic.
bool NonDecreasing(const std::vector<int>& values) {
  for (size_t i = 1; i < values.size(); ++i) {
    if (values[i] < values[i - 1])
      return false;
  }
  return true;
}

bool NonIncreasing(const std::vector<int>& values) {
  for (size_t i = 1; i < values.size(); ++i) {
    if (values[i] > values[i - 1])
      return false;
  }
  return true;
}

class AnimationPlayerTest : public testing::Test {
 protected:
  FakeTimerScope timers_;
};

// Each row is a full player configuration. A total of -1 leaves the time to be derived from the
// speed-up factor or the linear speed. Example for the by-speed row: 100 units at 0.5 give 100 /
// 0.5 = 200 ms. A uniform run with no speed gives 0 ms. Ratios with no factor give the cap
// kMaxTotalMs. A fixed total is kept as given, even when ratios are set.
TEST_F(AnimationPlayerTest, TotalTimes) {
  struct Case {
    int start, end, total;
    double up, down, up_factor, speed;
    int expected_total;
  };
  const Case cases[] = {
      {0, 255, 250, 0.3, 0.7, 0, 0, 250},      // fadealpha
      {0, 100, -1, 0.3, 0.7, 0.00084, 0, 629},  // fadewidth of 100 pixels
      {100, 0, -1, 0.3, 0.7, 0.006, 0, 235},    // a slide over 100 pixels
      {0, 100, -1, 0, 0, 0, 0.5, 200},          // uniform, by speed
      {0, 100, 400, 0, 0, 0, 0, 400},           // uniform, by time
      {0, 100, -1, 0, 0, 0, 0, 0},              // uniform without a speed: done at once
      {0, 100, -1, 0.5, 0.5, 0, 0, AnimationPlayer::kMaxTotalMs},  // no factor at all
  };
  for (const Case& c : cases) {
    // A fresh player for each row, so no setting from an earlier row carries over.
    AnimationPlayer player;
    player.SetStartValue(c.start);
    player.SetEndValue(c.end);
    player.SetTotalMillSeconds(c.total);
    player.SetSpeedUpRatio(c.up);
    player.SetSpeedDownRatio(c.down);
    player.SetSpeedUpFactor(c.up_factor);
    player.SetLinearSpeed(c.speed);
    // Every row reads the total only after ComputeFactors, which is where the -1 rows get their
    // derived value. The failure message names the direction of the row.
    player.ComputeFactors();
    EXPECT_EQ(c.expected_total, player.GetTotalMillSeconds()) << c.start << "->" << c.end;
  }
}

// The phases split the fixed total by ratio: 0.3 * 250 = 75 ms speeding up and 0.7 * 250 = 175 ms
// slowing down. Because the ratios sum to 1, no time is left for uniform motion.
TEST_F(AnimationPlayerTest, FadeAlphaPhases) {
  AnimationPlayer player;
  player.SetEndValue(255);
  player.SetTotalMillSeconds(250);
  player.SetSpeedUpRatio(0.3);
  player.SetSpeedDownRatio(0.7);
  player.ComputeFactors();
  EXPECT_NEAR(75, player.GetSpeedUpMs(), 1e-9);
  EXPECT_NEAR(175, player.GetSpeedDownMs(), 1e-9);
  EXPECT_NEAR(0, player.GetUniformMs(), 1e-9);
}

TEST_F(AnimationPlayerTest, PlaysToTheExactEndValue) {
  AnimationPlayer player;
  Recorder recorder;
  Attach(player, recorder);
  player.SetEndValue(255);
  player.SetTotalMillSeconds(250);
  player.SetSpeedUpRatio(0.3);
  player.SetSpeedDownRatio(0.7);
  player.Start();
  EXPECT_TRUE(player.IsPlaying());
  // A computed interval of 0 is raised to 1 ms rather than left at a zero-length timer.
  EXPECT_EQ(1, player.GetStepInterval());  // 250 / 255 rounds to 0
  // At 249 ms, 1 ms short of the total, the run must not have completed and must not yet show the
  // end value. The next 10 ms are enough to finish it.
  timers_.Run(249);
  EXPECT_EQ(0, recorder.completes);
  ASSERT_FALSE(recorder.values.empty());
  EXPECT_LT(recorder.values.back(), 255);
  timers_.Run(10);
  EXPECT_EQ(1, recorder.completes);
  // The last callback carries exactly 255 rather than a rounded intermediate value, and
  // GetLastValue agrees with it.
  EXPECT_EQ(255, recorder.values.back());
  EXPECT_EQ(255, player.GetLastValue());
  EXPECT_TRUE(NonDecreasing(recorder.values));
  // More than 100 callbacks within 250 ms confirms that stepping follows the 1 ms interval.
  EXPECT_GT(recorder.values.size(), 100u);
  EXPECT_FALSE(player.IsPlaying());
  // Running past the end checks two things: the timer has been removed, and completion is not
  // reported a second time.
  timers_.Run(20);
  EXPECT_EQ(0u, timers_.manager().GetTimerCount());
  EXPECT_EQ(1, recorder.completes);
}

// Two configurations that finish inside Start itself. In the first, start equals end. In the
// second, motion is uniform (no ratios) with neither speed nor total, which TotalTimes shows gives
// a 0 ms total.
TEST_F(AnimationPlayerTest, CompletesAtOnceWithoutTimer) {
  for (int speed_case = 0; speed_case < 2; ++speed_case) {
    AnimationPlayer player;
    Recorder recorder;
    Attach(player, recorder);
    if (speed_case == 0) {
      player.SetStartValue(7);
      player.SetEndValue(7);  // nothing to move
    } else {
      player.SetEndValue(50);  // uniform motion with a zero speed
    }
    player.Start();
    // Completion is reported synchronously from Start, and no timer is ever registered.
    EXPECT_EQ(1, recorder.completes);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(0u, timers_.manager().GetTimerCount());
    if (speed_case == 1) {
      // Only the zero-speed case checks its values: exactly one callback, carrying the end value
      // 50.
      ASSERT_EQ(1u, recorder.values.size());
      EXPECT_EQ(50, recorder.values[0]);
    }
  }
}

TEST_F(AnimationPlayerTest, ReverseTurnsAroundAtTheCurrentValue) {
  AnimationPlayer player;
  Recorder recorder;
  Attach(player, recorder);
  player.SetEndValue(200);
  player.SetTotalMillSeconds(200);
  player.SetSpeedUpRatio(0.3);
  player.SetSpeedDownRatio(0.7);
  player.Start();
  // Halfway through a 200 ms run, the last value must lie strictly between the two ends, so the
  // turn happens mid-motion.
  timers_.Run(100);
  const int turning = player.GetLastValue();
  EXPECT_GT(turning, 0);
  EXPECT_LT(turning, 200);
  // Cleared so that only the values produced after Reverse are checked.
  recorder.values.clear();
  player.Reverse();
  EXPECT_TRUE(player.IsReverse());
  timers_.Run(150);
  ASSERT_FALSE(recorder.values.empty());
  // The first reversed value may exceed the turning value by at most 1. After that the values must
  // only fall, down to exactly 0.
  EXPECT_LE(recorder.values.front(), turning + 1);
  EXPECT_TRUE(NonIncreasing(recorder.values));
  EXPECT_EQ(0, recorder.values.back());
  // A single completion shows that the interrupted forward run never reported completion itself.
  EXPECT_EQ(1, recorder.completes);
}

// Reverse on a player that never started runs from the end value back to the start. Its first
// value is at least 95, and it finishes at exactly 0.
TEST_F(AnimationPlayerTest, ReverseOfAFreshPlayerRunsTheWholeWayBack) {
  AnimationPlayer player;
  Recorder recorder;
  Attach(player, recorder);
  player.SetStartValue(0);
  player.SetEndValue(100);
  player.SetTotalMillSeconds(100);
  player.SetSpeedUpRatio(0.3);
  player.SetSpeedDownRatio(0.7);
  player.Reverse();
  timers_.Run(120);
  ASSERT_GT(recorder.values.size(), 10u);
  EXPECT_GE(recorder.values.front(), 95);
  EXPECT_EQ(0, recorder.values.back());
  EXPECT_TRUE(NonIncreasing(recorder.values));
  // Continue goes forwards again from where it stands.
  recorder.values.clear();
  // After the reverse run finished at 0, Continue goes forward from there to exactly 100.
  player.Continue();
  timers_.Run(120);
  EXPECT_EQ(100, recorder.values.back());
  EXPECT_TRUE(NonDecreasing(recorder.values));
}

TEST_F(AnimationPlayerTest, DestroyedPlayerIsNeverSteppedAgain) {
  Recorder recorder;
  auto player = std::make_unique<AnimationPlayer>();
  Attach(*player, recorder);
  player->SetEndValue(100);
  player->SetTotalMillSeconds(100);
  player->Start();
  // Taken after Start, which may already have delivered a first value.
  const size_t seen = recorder.values.size();
  // Destroying the player while it plays must leave no timer that could still call into it or its
  // callbacks.
  player.reset();
  timers_.Run(50);
  EXPECT_EQ(seen, recorder.values.size());
  EXPECT_EQ(0u, timers_.manager().GetTimerCount());
}

TEST_F(AnimationPlayerTest, ResetCancelsAndRestoresDefaults) {
  AnimationPlayer player;
  Recorder recorder;
  Attach(player, recorder);
  player.SetEndValue(100);
  player.SetTotalMillSeconds(100);
  player.Start();
  player.Reset();
  // Counted after Reset, so only values from later timer runs would change it.
  const size_t seen = recorder.values.size();
  timers_.Run(50);
  EXPECT_EQ(seen, recorder.values.size());
  // Reset restores the defaults: total -1, end value 0, and the first-run flag set again.
  EXPECT_EQ(-1, player.GetTotalMillSeconds());
  EXPECT_EQ(0, player.GetEndValue());
  EXPECT_TRUE(player.IsFirstRun());
}

// A stand-in for the control that owns an animation set.
class FakeOwner : public velt::SupportWeakCallback, public ui::AnimationOwner {
 public:
  // animations_ is the last member, so it is built after every field it writes to and destroyed
  // before any of them.
  explicit FakeOwner(SIZE estimate) : estimate_(estimate), animations_(this) {}

  // The weak flag comes from SupportWeakCallback. DestroyedOwnerStopsEverything expects the set's
  // timers to end once the owner is gone.
  std::weak_ptr<velt::WeakFlag> GetAnimationWeakFlag() override { return GetWeakFlag(); }
  // The set reads this for size animations: with an estimate of {100, 40}, the width and height
  // players end at 100 and 40.
  SIZE EstimateAnimationSize() override { return estimate_; }
  void SetAnimationAlpha(int alpha) override { alpha_ = alpha; }
  void SetAnimationHotAlpha(int alpha) override { hot_alpha_ = alpha; }
  void SetAnimationWidth(int width) override { width_ = width; }
  void SetAnimationHeight(int height) override { height_ = height; }
  void SetAnimationOffsetX(int x) override { offset_x_ = x; }
  void SetAnimationOffsetY(int y) override { offset_y_ = y; }
  // Counts every call, including repeats of the same value.
  void SetAnimationVisible(bool visible) override {
    visible_ = visible;
    ++visibility_changes_;
  }

  SIZE estimate_;
  // Each field starts at a value an animation is expected to change. For example, alpha starts at
  // 255, so the 0 written by SetFadeAlpha(true) is visible.
  int alpha_ = 255;
  int hot_alpha_ = 0;
  int width_ = -1;
  int height_ = -1;
  int offset_x_ = 0;
  int offset_y_ = 0;
  bool visible_ = true;
  int visibility_changes_ = 0;
  AnimationSet animations_;
};

class AnimationSetTest : public testing::Test {
 protected:
  FakeTimerScope timers_;
};

TEST_F(AnimationSetTest, FadeAlphaAppearAndDisappear) {
  FakeOwner owner({50, 20});
  // Enabling the fade writes alpha 0 to the owner at once and registers the player under
  // kAnimationAlpha.
  AnimationPlayer* player = owner.animations_.SetFadeAlpha(true);
  ASSERT_NE(nullptr, player);
  EXPECT_EQ(0, owner.alpha_);
  EXPECT_EQ(player, owner.animations_.GetAnimationPlayer(ui::kAnimationAlpha));
  // The owner is hidden first, so Appear must be the call that shows it.
  owner.visible_ = false;
  owner.animations_.Appear();
  EXPECT_TRUE(owner.visible_);
  timers_.Run(300);
  EXPECT_EQ(255, owner.alpha_);

  owner.animations_.Disappear();
  // At 100 ms the fade-out is still running, so visibility stays on. At 300 ms the alpha has
  // reached 0 and the owner is hidden.
  timers_.Run(100);
  EXPECT_TRUE(owner.visible_);  // hidden only when the alpha reaches 0
  timers_.Run(200);
  EXPECT_EQ(0, owner.alpha_);
  EXPECT_FALSE(owner.visible_);

  // Disabling returns nullptr, puts alpha back to 255 and removes the player from the set.
  EXPECT_EQ(nullptr, owner.animations_.SetFadeAlpha(false));
  EXPECT_EQ(255, owner.alpha_);
  EXPECT_EQ(nullptr, owner.animations_.GetAnimationPlayer(ui::kAnimationAlpha));
}

TEST_F(AnimationSetTest, DisappearWithoutAnimationsHidesAtOnce) {
  FakeOwner owner({50, 20});
  // A hot fade is not a show animation. With nothing to fade out, Disappear hides the owner at
  // once and starts no timer.
  owner.animations_.SetFadeHot(true);  // not a show animation
  owner.animations_.Disappear();
  EXPECT_FALSE(owner.visible_);
  EXPECT_EQ(0u, timers_.manager().GetTimerCount());
}

TEST_F(AnimationSetTest, SizeAndSlideAnimations) {
  FakeOwner owner({100, 40});
  AnimationPlayer* width = owner.animations_.SetFadeWidth(true);
  AnimationPlayer* height = owner.animations_.SetFadeHeight(true);
  EXPECT_EQ(100, width->GetEndValue());
  EXPECT_EQ(40, height->GetEndValue());
  owner.animations_.Appear();
  // The total is read after Appear and matches the 100-unit fadewidth row of TotalTimes.
  EXPECT_EQ(629, width->GetTotalMillSeconds());
  timers_.Run(700);
  EXPECT_EQ(100, owner.width_);
  EXPECT_EQ(40, owner.height_);

  // With a zero estimate, each slide starts at 100 from the left or top and at -100 from the right
  // or bottom, and ends at 0.
  FakeOwner empty({0, 0});
  AnimationPlayer* left = empty.animations_.SetFadeInOutX(true, false);
  AnimationPlayer* right = empty.animations_.SetFadeInOutX(true, true);
  AnimationPlayer* top = empty.animations_.SetFadeInOutY(true, false);
  AnimationPlayer* bottom = empty.animations_.SetFadeInOutY(true, true);
  EXPECT_EQ(100, left->GetStartValue());
  EXPECT_EQ(-100, right->GetStartValue());
  EXPECT_EQ(100, top->GetStartValue());
  EXPECT_EQ(-100, bottom->GetStartValue());
  EXPECT_EQ(0, left->GetEndValue());
  // Disabling the from-right slide removes only that player, so each slide direction has its own
  // key.
  EXPECT_EQ(nullptr, empty.animations_.SetFadeInOutX(false, true));
  EXPECT_EQ(nullptr, empty.animations_.GetAnimationPlayer(ui::kAnimationInoutXFromRight));
  EXPECT_NE(nullptr, empty.animations_.GetAnimationPlayer(ui::kAnimationInoutXFromLeft));
  empty.animations_.Appear();
  timers_.Run(400);
  EXPECT_EQ(0, empty.offset_x_);
  EXPECT_EQ(0, empty.offset_y_);
}

TEST_F(AnimationSetTest, HotFadeDrivesHotAlpha) {
  FakeOwner owner({10, 10});
  AnimationPlayer* hot = owner.animations_.SetFadeHot(true);
  // Continue on a player that never ran plays the hot fade forward to 255. Reverse then brings it
  // back to 0. 300 ms covers each run.
  hot->Continue();
  timers_.Run(300);
  EXPECT_EQ(255, owner.hot_alpha_);
  hot->Reverse();
  timers_.Run(300);
  EXPECT_EQ(0, owner.hot_alpha_);
}

TEST_F(AnimationSetTest, DestroyedOwnerStopsEverything) {
  auto owner = std::make_unique<FakeOwner>(SIZE{10, 10});
  owner->animations_.SetFadeAlpha(true);
  owner->animations_.Appear();
  timers_.Run(20);
  // The owner is destroyed 20 ms into the fade. The next 300 ms must neither write to it nor leave
  // a timer behind.
  owner.reset();
  timers_.Run(300);
  EXPECT_EQ(0u, timers_.manager().GetTimerCount());
}

}  // namespace
