/*
 * Drives an integer from a start value to an end value on the timer manager's clock. Start,
 * Continue and Reverse set the direction and elapsed time, then Play runs one Step and registers a
 * repeating timer keyed to step_flag_. Each Step turns counter ticks into elapsed milliseconds and
 * asks the subclass's GetCurrentValue for the value at that time. Complete cancels the timer and
 * runs the complete callback. AnimationPlayer derives its phases and factors in ComputeFactors
 * before the base plays.
 */
#include "ui/animation/animation_player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "ui/utils/timer_manager.h"

namespace ui {

// ---------------------------------------------------------------------------------------------
// AnimationPlayerBase

AnimationPlayerBase::AnimationPlayerBase() = default;

AnimationPlayerBase::~AnimationPlayerBase() = default;

void AnimationPlayerBase::Init() {
  first_run_ = true;
  play_callback_ = nullptr;
  complete_callback_ = nullptr;
  start_value_ = 0;
  end_value_ = 0;
  total_ms_ = -1;
  elapsed_ms_ = 0;
  last_counter_ = 0;
  current_value_ = 0;
  step_interval_ms_ = 0;
  reverse_ = false;
  playing_ = false;
  frequency_ = 0;
}

// Cancelled before the defaults return, so a pending step cannot run against the reset state.
void AnimationPlayerBase::Reset() {
  CancelSteps();
  Init();
}

void AnimationPlayerBase::Start() {
  CancelSteps();
  elapsed_ms_ = 0;
  reverse_ = false;
  // A started player has run: a Reverse right after it turns around instead of starting over.
  first_run_ = false;
  Play();
}

void AnimationPlayerBase::Continue() {
  playing_ = true;
  CancelSteps();
  if (reverse_) {
    std::swap(start_value_, end_value_);
    current_value_ = start_value_;
    // Maps elapsed time onto the other direction: 100 ms into a 300 ms reverse becomes 200 ms
    // forward. A finished run whose time overshot the total clamps to 0 and plays the whole way.
    elapsed_ms_ = std::max(0.0, total_ms_ - elapsed_ms_);
    reverse_ = false;
  }
  Play();
  first_run_ = false;
}

void AnimationPlayerBase::Reverse() {
  playing_ = true;
  CancelSteps();
  // Calling Reverse again while reversing keeps the direction; only turning around swaps the
  // range.
  if (!reverse_) {
    std::swap(start_value_, end_value_);
    current_value_ = start_value_;
    elapsed_ms_ = std::max(0.0, total_ms_ - elapsed_ms_);
  }
  if (first_run_)
    elapsed_ms_ = 0;
  reverse_ = true;
  Play();
  first_run_ = false;
}

void AnimationPlayerBase::Play() {
  TimerManager* timers = TimerManager::GetInstance();
  frequency_ = timers->Frequency();
  last_counter_ = timers->Now();
  playing_ = true;
  // Equal values leave no distance to move, so the run completes at once and no timer is added.
  if (start_value_ == end_value_) {
    Complete();
    return;
  }
  // One step per value unit, at least 1 ms apart: 300 ms over 100 units gives 3 ms, while 250 ms
  // over 255 units divides to 0 and becomes 1 ms.
  step_interval_ms_ = total_ms_ / std::abs(end_value_ - start_value_);
  if (step_interval_ms_ < 1)
    step_interval_ms_ = 1;
  Step();
  // A first step that already reached the end has completed; no timer is left behind.
  if (!playing_)
    return;
  // The timer is keyed to step_flag_, so CancelSteps, which invalidates the flag, stops the
  // repeats.
  timers->AddTimer(step_flag_.GetWeakFlag(), BindWeak(&AnimationPlayerBase::Step, this),
                   static_cast<UINT>(step_interval_ms_), TimerManager::kRepeatForever);
}

void AnimationPlayerBase::Step() {
  const int64_t now = TimerManager::GetInstance()->Now();
  // Counter ticks to milliseconds: at 10,000,000 ticks per second, 160,000 ticks add 16 ms. The
  // first step right after Play adds almost nothing.
  if (frequency_ > 0)
    elapsed_ms_ += static_cast<double>(now - last_counter_) * 1000.0 / frequency_;
  last_counter_ = now;
  const int value = GetCurrentValue();
  if (play_callback_) {
    const bool reached = (start_value_ < end_value_ && value >= end_value_) ||
                         (end_value_ < start_value_ && value <= end_value_);
    if (reached) {
      current_value_ = end_value_;
      play_callback_(end_value_);
      Complete();
      return;
    }
    if (value != current_value_)
      play_callback_(value);
  }
  current_value_ = value;
}

void AnimationPlayerBase::Complete() {
  // Cancel first: the complete callback may start this player again.
  CancelSteps();
  playing_ = false;
  if (complete_callback_) {
    // Copied before the call, so a callback that replaces the complete callback does not destroy
    // the function that is running.
    CompleteCallback callback = complete_callback_;
    callback();
  }
}

// ---------------------------------------------------------------------------------------------
// AnimationPlayer

AnimationPlayer::AnimationPlayer() {
  Init();
}

void AnimationPlayer::Init() {
  AnimationPlayerBase::Init();
  speed_up_ratio_ = 0;
  speed_down_ratio_ = 0;
  speed_up_ms_ = 0;
  uniform_ms_ = 0;
  speed_down_ms_ = 0;
  linear_speed_ = 0;
  speed_up_factor_ = 0;
  speed_down_factor_ = 0;
  speed_down_start_speed_ = 0;
  max_total_ms_ = kMaxTotalMs;
}

void AnimationPlayer::Play() {
  // The factors and total time must exist before the base divides the time into steps.
  ComputeFactors();
  AnimationPlayerBase::Play();
}

void AnimationPlayer::ComputeFactors() {
  const double distance = std::abs(end_value_ - start_value_);
  const double a = speed_up_ratio_;
  const double b = speed_down_ratio_;
  int total = total_ms_;

  // Both shares 0 means uniform motion, where time and speed give each other: 200 units at 0.5 per
  // ms take 400 ms, and 255 units in 250 ms give 1.02 per ms.
  if (a == 0 && b == 0) {
    if (total == -1) {
      // Without a speed the motion has nowhere to go: it completes at once.
      total = linear_speed_ > 0 ? static_cast<int>(distance / linear_speed_) : 0;
    } else {
      linear_speed_ = total > 0 ? distance / total : 0;
    }
    total_ms_ = total;
    speed_up_ms_ = 0;
    speed_down_ms_ = 0;
    uniform_ms_ = total;
    return;
  }

  double s = 0;
  for (;;) {
    if (total != -1) {
      const double n2 = static_cast<double>(total) * total;
      if (a != 0) {
        // Distance covered in n ms is the factor times n² times this sum of the speed-up, glide
        // and slow-down shares; solving for the factor fits the motion to the given time.
        const double denominator = (2 * (1 - a - b) * a + a * a + b * a) * n2;
        if (denominator != 0)
          speed_up_factor_ = distance / denominator;
      } else if (b != 0) {
        const double denominator = (2 * (1 - a - b) * b + b * b + b * a) * n2;
        if (denominator != 0)
          speed_down_factor_ = -distance / denominator;
      }
    }
    if (speed_up_factor_ != 0 && a != 0) {
      s = speed_up_factor_ * a;
      if (b != 0)
        speed_down_factor_ = -s / b;
    } else if (speed_down_factor_ != 0 && b != 0) {
      s = -b * speed_down_factor_;
      if (a != 0)
        speed_up_factor_ = s / a;
    } else {
      s = 0;
    }
    if (total != -1)
      break;
    // With the factor fixed instead, the same sum gives the time: factor 0.00084 with shares 0.3
    // and 0.7 gives 0.000252, so 252 units take sqrt(1,000,000) = 1000 ms.
    const double denominator = speed_up_factor_ * a * a + 2 * (1 - a - b) * s -
                               speed_down_factor_ * b * b;
    const double computed = std::sqrt(distance / denominator);
    // No factors (or a nonsensical mix) leaves no finite time: take the longest allowed.
    if (!(computed <= max_total_ms_)) {
      total = max_total_ms_;
      continue;
    }
    total = static_cast<int>(computed);
    break;
  }
  total_ms_ = total;
  // The peak speed, 2 x 0.000252 x 1000 = 0.504 units per ms in the example, serves as the glide
  // speed and as the speed where slowing down begins.
  linear_speed_ = 2 * s * total;
  speed_down_start_speed_ = linear_speed_;
  speed_up_ms_ = total * a;
  speed_down_ms_ = total * b;
  uniform_ms_ = total - total * a - total * b;
}

int AnimationPlayer::GetCurrentValue() {
  const double t = elapsed_ms_;
  if (t >= total_ms_)
    return end_value_;
  const double t1 = speed_up_ms_;
  const double t2 = uniform_ms_;
  double distance;
  // Distance is the factor times t² while speeding up: the example covers 0.00084 x 300² = 75.6
  // units by 300 ms, then slows from 0.504 per ms to arrive at 252.
  if (t <= t1) {
    distance = speed_up_factor_ * t * t;
  } else if (t <= t1 + t2) {
    distance = speed_up_factor_ * t1 * t1 + linear_speed_ * (t - t1);
  } else {
    const double u = t - t1 - t2;
    distance = speed_up_factor_ * t1 * t1 + linear_speed_ * t2 + speed_down_factor_ * u * u +
               speed_down_start_speed_ * u;
  }
  // Truncated toward zero, then applied in the direction of the run.
  const int d = static_cast<int>(distance);
  return start_value_ < end_value_ ? start_value_ + d : start_value_ - d;
}

}  // namespace ui
