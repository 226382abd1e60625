#ifndef UI_ANIMATION_ANIMATION_PLAYER_H_
#define UI_ANIMATION_ANIMATION_PLAYER_H_

#include <cstdint>
#include <functional>

#include "base/callback/weak_callback.h"

namespace ui {

// Moves an integer value from a start value to an end value over time on the timer manager,
// handing every new value to the play callback. It can be started, continued, reversed and
// reset; reversing while playing turns around at the current value.
class AnimationPlayerBase : public velt::SupportWeakCallback {
 public:
  using PlayCallback = std::function<void(int value)>;
  using CompleteCallback = std::function<void()>;

  AnimationPlayerBase();
  ~AnimationPlayerBase() override;

  virtual void Init();
  // Cancels the steps and restores the defaults (callbacks included).
  void Reset();
  // From the start value, forwards.
  virtual void Start();
  // Forwards from where the player is.
  virtual void Continue();
  // Backwards from where the player is; a player that never ran plays the whole way back.
  virtual void Reverse();
  virtual void Play();
  virtual int GetCurrentValue() = 0;

  void SetStartValue(int value) { start_value_ = value; }
  int GetStartValue() const { return start_value_; }
  void SetEndValue(int value) { end_value_ = value; }
  int GetEndValue() const { return end_value_; }
  // -1: computed from the speed factors when playing starts.
  void SetTotalMillSeconds(int ms) { total_ms_ = ms; }
  int GetTotalMillSeconds() const { return total_ms_; }
  void SetCallback(const PlayCallback& callback) { play_callback_ = callback; }
  void SetCompleteCallback(const CompleteCallback& callback) { complete_callback_ = callback; }

  bool IsPlaying() const { return playing_; }
  bool IsFirstRun() const { return first_run_; }
  bool IsReverse() const { return reverse_; }
  double GetElapsedMs() const { return elapsed_ms_; }
  int GetLastValue() const { return current_value_; }
  int GetStepInterval() const { return step_interval_ms_; }

 protected:
  void Step();
  void Complete();
  void CancelSteps() { step_flag_.Invalidate(); }

  bool first_run_ = true;
  PlayCallback play_callback_;
  CompleteCallback complete_callback_;
  int start_value_ = 0;
  int end_value_ = 0;
  int total_ms_ = -1;
  double elapsed_ms_ = 0;
  int64_t last_counter_ = 0;
  int current_value_ = 0;
  int step_interval_ms_ = 0;
  bool reverse_ = false;
  bool playing_ = false;
  int64_t frequency_ = 0;
  velt::WeakCallbackFlag step_flag_;
};

// Accelerates, glides and decelerates: the speed grows linearly for the speed-up share of the
// total time, stays constant, then falls linearly to 0 over the speed-down share. With both
// shares 0 the motion is uniform.
class AnimationPlayer : public AnimationPlayerBase {
 public:
  static constexpr int kMaxTotalMs = 1000000;

  AnimationPlayer();

  void Init() override;
  void Play() override;
  int GetCurrentValue() override;

  virtual void SetSpeedUpFactor(double factor) { speed_up_factor_ = factor; }
  virtual void SetSpeedDownFactor(double factor) { speed_down_factor_ = factor; }

  void SetSpeedUpRatio(double ratio) { speed_up_ratio_ = ratio; }
  void SetSpeedDownRatio(double ratio) { speed_down_ratio_ = ratio; }
  // Speed of uniform motion, in value units per millisecond.
  void SetLinearSpeed(double speed) { linear_speed_ = speed; }
  void SetMaxTotalMillSeconds(int ms) { max_total_ms_ = ms; }

  double GetSpeedUpFactor() const { return speed_up_factor_; }
  double GetSpeedDownFactor() const { return speed_down_factor_; }
  double GetLinearSpeed() const { return linear_speed_; }
  double GetSpeedUpMs() const { return speed_up_ms_; }
  double GetUniformMs() const { return uniform_ms_; }
  double GetSpeedDownMs() const { return speed_down_ms_; }

  // Derives the total time (when it is -1), the phases, the factors and the speeds.
  void ComputeFactors();

 private:
  double speed_up_ratio_ = 0;
  double speed_down_ratio_ = 0;
  double speed_up_ms_ = 0;
  double uniform_ms_ = 0;
  double speed_down_ms_ = 0;
  double linear_speed_ = 0;
  double speed_up_factor_ = 0;
  double speed_down_factor_ = 0;
  double speed_down_start_speed_ = 0;
  int max_total_ms_ = kMaxTotalMs;
};

}  // namespace ui

#endif  // UI_ANIMATION_ANIMATION_PLAYER_H_
