#ifndef UI_ANIMATION_ANIMATION_SET_H_
#define UI_ANIMATION_ANIMATION_SET_H_

#include <windows.h>

#include <map>
#include <memory>

#include "base/callback/weak_callback.h"
#include "ui/animation/animation_player.h"

namespace ui {

// The animation types a control can switch on from markup.
enum AnimationType : int {
  kAnimationNone = 0,
  kAnimationAlpha = 1,                 // "fadealpha": alpha 0 -> 255
  kAnimationHeight = 2,                // "fadeheight": fixed height 0 -> estimated height
  kAnimationWidth = 3,                 // "fadewidth": fixed width 0 -> estimated width
  kAnimationHot = 4,                   // "fadehot": hot alpha 0 -> 255
  kAnimationInoutXFromLeft = 5,        // "fadeinoutxfromleft": render offset x +width -> 0
  kAnimationInoutXFromRight = 6,       // "fadeinoutxfromright": render offset x -width -> 0
  kAnimationInoutYFromTop = 7,         // "fadeinoutyfromtop": render offset y +height -> 0
  kAnimationInoutYFromBottom = 8,      // "fadeinoutyfrombottom": render offset y -height -> 0
};

// What an animation set drives on the control that owns it. ui::Control implements it by
// forwarding to its own setters (named in the comments).
class AnimationOwner {
 public:
  virtual ~AnimationOwner() = default;
  // The owner's weak flag: closures bound to it stop once the owner is destroyed.
  virtual std::weak_ptr<velt::WeakFlag> GetAnimationWeakFlag() = 0;
  // EstimateSize (999999, 999999).
  virtual SIZE EstimateAnimationSize() = 0;
  virtual void SetAnimationAlpha(int alpha) = 0;       // SetAlpha: stores and invalidates
  virtual void SetAnimationHotAlpha(int alpha) = 0;    // SetHotAlpha: stores and invalidates
  virtual void SetAnimationWidth(int width) = 0;       // SetFixedWidth (width, true)
  virtual void SetAnimationHeight(int height) = 0;     // SetFixedHeight (height)
  virtual void SetAnimationOffsetX(int x) = 0;         // SetRenderOffsetX
  virtual void SetAnimationOffsetY(int y) = 0;         // SetRenderOffsetY
  virtual void SetAnimationVisible(bool visible) = 0;  // SetVisible
};

// The fade animations of one control: at most one player per type, owned here.
class AnimationSet {
 public:
  explicit AnimationSet(AnimationOwner* owner) : owner_(owner) {}
  AnimationSet(const AnimationSet&) = delete;
  AnimationSet& operator=(const AnimationSet&) = delete;

  AnimationPlayer* GetAnimationPlayer(AnimationType type) const;

  // Each switch with true makes a new player for its type (replacing an earlier one) and
  // returns it; with false it removes the type and returns null.
  AnimationPlayer* SetFadeAlpha(bool on);
  AnimationPlayer* SetFadeHot(bool on);
  AnimationPlayer* SetFadeWidth(bool on);
  AnimationPlayer* SetFadeHeight(bool on);
  AnimationPlayer* SetFadeInOutX(bool on, bool from_right);
  AnimationPlayer* SetFadeInOutY(bool on, bool from_bottom);

  // Shows the owner and plays the show animations forwards.
  void Appear();
  // Plays the show animations backwards and hides the owner when the first one finishes; with
  // none the owner is hidden at once.
  void Disappear();

 private:
  using Setter = void (AnimationOwner::*)(int);

  AnimationPlayer* MakePlayer(AnimationType type, Setter setter);
  void Remove(AnimationType type) { players_.erase(type); }

  AnimationOwner* owner_;
  std::map<AnimationType, std::unique_ptr<AnimationPlayer>> players_;
};

}  // namespace ui

#endif  // UI_ANIMATION_ANIMATION_SET_H_
