#ifndef UI_CORE_SHADOW_H_
#define UI_CORE_SHADOW_H_

#include <windows.h>

namespace ui {

class Box;
class Control;

// The drop shadow of a frameless window: the skin's root is wrapped in a box whose background is
// a nine-grid shadow image and whose padding is the shadow width, so the window is larger than
// its content by the shadow on every side. The shadow goes away while the window is maximised.
class Shadow {
 public:
  // Shadow width on each side while the window is not maximised.
  static constexpr int kShadowWidth = 14;
  // Relative to the window's skin folder, so it resolves to "public/bk" beside the skin folders.
  static const wchar_t kShadowImage[];
  // Rounded clip of the content while the shadow shows.
  static constexpr int kRootBorderRound = 3;

  Shadow();
  Shadow(const Shadow&) = delete;
  Shadow& operator=(const Shadow&) = delete;

  // The shadow width per side when attached, else 0,0,0,0.
  RECT GetShadowCorner() const;

  bool IsShadowAttached() const { return attached_; }
  void SetShadowAttached(bool attached) { attached_ = attached; }

  // Wraps |root| in the shadow box and returns the box (the new window root); without the shadow
  // returns |root| itself. A null root stays null.
  Control* AttachShadow(Control* root);

  // Maximised: no shadow band, no rounded content; restored: both back.
  void MaximizedOrRestored(bool maximized);

  // The box made by AttachShadow (owned by the window as its root), or null.
  Box* GetShadowBox() const { return shadow_box_; }

 private:
  RECT corner_;
  bool attached_ = true;
  Box* shadow_box_ = nullptr;
};

}  // namespace ui

#endif  // UI_CORE_SHADOW_H_
