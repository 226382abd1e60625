/*
 * Builds one AnimationPlayer per fade type for a control and plays the show types together. Each
 * player speeds up for 30% of its time and slows down for the rest, and its play callback calls
 * one of the owner's setters, guarded by the owner's weak flag. The switches fix the start and end
 * values and either a time or a speed-up factor from which the player derives its time. Appear
 * plays the show types forwards; Disappear plays them backwards and hides the owner.
 */
#include "ui/animation/animation_set.h"

namespace ui {

namespace {

// The shares sum to 1, so there is no glide phase between speeding up and slowing down.
constexpr double kSpeedUpRatio = 0.3;
constexpr double kSpeedDownRatio = 0.7;
constexpr int kFadeMs = 250;
// With these shares a distance d takes sqrt(d / (factor x 0.3)) ms: 252 px of size take 1000 ms,
// and 100 px of slide with 0.006 take about 235 ms.
constexpr double kSizeSpeedUpFactor = 0.00084;
constexpr double kSlideSpeedUpFactor = 0.006;
constexpr int kEstimateLimit = 999999;
constexpr int kMinSlideDistance = 100;

// The types that showing and hiding play, in their order.
constexpr AnimationType kShowTypes[] = {
    kAnimationAlpha,          kAnimationWidth,           kAnimationHeight,
    kAnimationInoutXFromLeft, kAnimationInoutXFromRight, kAnimationInoutYFromTop,
    kAnimationInoutYFromBottom,
};

}  // namespace

AnimationPlayer* AnimationSet::GetAnimationPlayer(AnimationType type) const {
  const auto it = players_.find(type);
  return it == players_.end() ? nullptr : it->second.get();
}

AnimationPlayer* AnimationSet::MakePlayer(AnimationType type, Setter setter) {
  auto player = std::make_unique<AnimationPlayer>();
  player->SetSpeedUpRatio(kSpeedUpRatio);
  player->SetSpeedDownRatio(kSpeedDownRatio);
  AnimationOwner* owner = owner_;
  player->SetCallback(velt::WeakCallback<std::function<void(int)>>(
      owner->GetAnimationWeakFlag(), [owner, setter](int value) { (owner->*setter)(value); }));
  AnimationPlayer* raw = player.get();
  // Replacing the map entry destroys an earlier player of the same type.
  players_[type] = std::move(player);
  return raw;
}

AnimationPlayer* AnimationSet::SetFadeAlpha(bool on) {
  if (!on) {
    Remove(kAnimationAlpha);
    // Switching the fade off leaves the owner fully opaque.
    owner_->SetAnimationAlpha(255);
    return nullptr;
  }
  AnimationPlayer* player = MakePlayer(kAnimationAlpha, &AnimationOwner::SetAnimationAlpha);
  player->SetStartValue(0);
  player->SetEndValue(255);
  player->SetTotalMillSeconds(kFadeMs);
  // The owner starts transparent and stays unseen until the fade plays.
  owner_->SetAnimationAlpha(0);
  return player;
}

AnimationPlayer* AnimationSet::SetFadeHot(bool on) {
  if (!on) {
    Remove(kAnimationHot);
    return nullptr;
  }
  // Hot fading is not among the show types, so Appear and Disappear never play it.
  AnimationPlayer* player = MakePlayer(kAnimationHot, &AnimationOwner::SetAnimationHotAlpha);
  player->SetStartValue(0);
  player->SetEndValue(255);
  player->SetTotalMillSeconds(kFadeMs);
  return player;
}

AnimationPlayer* AnimationSet::SetFadeWidth(bool on) {
  if (!on) {
    Remove(kAnimationWidth);
    return nullptr;
  }
  AnimationPlayer* player = MakePlayer(kAnimationWidth, &AnimationOwner::SetAnimationWidth);
  player->SetStartValue(0);
  // The size is estimated once here; a later change of size keeps this end value.
  player->SetEndValue(owner_->EstimateAnimationSize().cx);
  player->SetSpeedUpFactor(kSizeSpeedUpFactor);
  // -1 lets ComputeFactors derive the time from the speed-up factor set just above.
  player->SetTotalMillSeconds(-1);
  return player;
}

AnimationPlayer* AnimationSet::SetFadeHeight(bool on) {
  if (!on) {
    Remove(kAnimationHeight);
    return nullptr;
  }
  AnimationPlayer* player = MakePlayer(kAnimationHeight, &AnimationOwner::SetAnimationHeight);
  player->SetStartValue(0);
  player->SetEndValue(owner_->EstimateAnimationSize().cy);
  player->SetSpeedUpFactor(kSizeSpeedUpFactor);
  player->SetTotalMillSeconds(-1);
  return player;
}

AnimationPlayer* AnimationSet::SetFadeInOutX(bool on, bool from_right) {
  const AnimationType type = from_right ? kAnimationInoutXFromRight : kAnimationInoutXFromLeft;
  if (!on) {
    Remove(type);
    return nullptr;
  }
  AnimationPlayer* player = MakePlayer(type, &AnimationOwner::SetAnimationOffsetX);
  int distance = owner_->EstimateAnimationSize().cx;
  // An owner without an estimated width still slides 100 px.
  if (distance < 1)
    distance = kMinSlideDistance;
  // From the left the content starts at +width and slides to 0; from the right it starts at
  // -width.
  player->SetStartValue(from_right ? -distance : distance);
  player->SetEndValue(0);
  player->SetSpeedUpFactor(kSlideSpeedUpFactor);
  player->SetTotalMillSeconds(-1);
  return player;
}

AnimationPlayer* AnimationSet::SetFadeInOutY(bool on, bool from_bottom) {
  const AnimationType type = from_bottom ? kAnimationInoutYFromBottom : kAnimationInoutYFromTop;
  if (!on) {
    Remove(type);
    return nullptr;
  }
  AnimationPlayer* player = MakePlayer(type, &AnimationOwner::SetAnimationOffsetY);
  int distance = owner_->EstimateAnimationSize().cy;
  if (distance < 1)
    distance = kMinSlideDistance;
  player->SetStartValue(from_bottom ? -distance : distance);
  player->SetEndValue(0);
  player->SetSpeedUpFactor(kSlideSpeedUpFactor);
  player->SetTotalMillSeconds(-1);
  return player;
}

void AnimationSet::Appear() {
  owner_->SetAnimationVisible(true);
  for (AnimationType type : kShowTypes) {
    if (AnimationPlayer* player = GetAnimationPlayer(type)) {
      // Drops the hide callback of an earlier Disappear, so a reversed run that turns forward
      // again does not hide the owner.
      player->SetCompleteCallback(nullptr);
      // Continue turns a reversing player around where it is, or runs a fresh one from the start.
      player->Continue();
    }
  }
}

void AnimationSet::Disappear() {
  AnimationOwner* owner = owner_;
  // One hide closure is shared by all players and does nothing once the owner is destroyed.
  const std::function<void()> hide = velt::WeakCallback<std::function<void()>>(
      owner->GetAnimationWeakFlag(), [owner]() { owner->SetAnimationVisible(false); });
  bool any = false;
  for (AnimationType type : kShowTypes) {
    if (AnimationPlayer* player = GetAnimationPlayer(type)) {
      any = true;
      player->SetCompleteCallback(hide);
      player->Reverse();
    }
  }
  if (!any)
    owner_->SetAnimationVisible(false);
}

}  // namespace ui
