#ifndef UI_CORE_CONTROL_TRAITS_H_
#define UI_CORE_CONTROL_TRAITS_H_

#include <cstdint>

namespace ui {

// What a control needs the window to do differently for it. The window knows no concrete
// control class: each control sets its traits in its own constructor, and subclasses inherit
// them (or clear them in theirs).
enum class ControlTrait : uint32_t {
  kNone = 0,
  // Takes clicks by itself: a press on it inside the caption area is not a window drag.
  kClickable = 1u << 0,
  // Gives up the mouse capture, with a button-up, when the window loses the focus (a control
  // that tracks a drag of its own).
  kReleasesCaptureOnFocusLoss = 1u << 1,
  // Shows its own context menu: the window sends it no context-menu event.
  kOwnContextMenu = 1u << 2,
  // Named as a caption button ("closebtn", "minbtn", "maxbtn", "restorebtn"), its click closes,
  // minimises, maximises or restores a skinned window without code.
  kCaptionButton = 1u << 3,
};

constexpr ControlTrait operator|(ControlTrait a, ControlTrait b) {
  return static_cast<ControlTrait>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

constexpr bool HasAnyOf(ControlTrait set, ControlTrait wanted) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(wanted)) != 0;
}

}  // namespace ui

#endif  // UI_CORE_CONTROL_TRAITS_H_
