#ifndef UI_CORE_TOOLTIP_H_
#define UI_CORE_TOOLTIP_H_

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "base/win/scoped_window.h"

namespace ui {

// The tooltip of a window: one tracking tooltip window made at the first Show, owned here,
// destroyed with the object. Window thread only.
class Tooltip {
 public:
  // Hover time used while no tooltip window exists yet.
  static constexpr DWORD kDefaultHoverMs = 400;

  Tooltip() = default;
  Tooltip(const Tooltip&) = delete;
  Tooltip& operator=(const Tooltip&) = delete;

  // Shows |text| for the area |rect| of |owner|'s client, at most |max_width| wide.
  void Show(HWND owner, const std::wstring& text, const RECT& rect, int max_width);
  // Hides it; nothing before the first Show.
  void Hide();
  // The hover delay the window tracks the mouse with.
  DWORD GetInitialDelay() const;

  // Null before the first Show.
  HWND GetHWND() const { return window_.Get(); }

 private:
  velt::ScopedWindow window_;
  TOOLINFOW tool_info_ = {};
  std::wstring text_;  // the buffer tool_info_ points at
};

}  // namespace ui

#endif  // UI_CORE_TOOLTIP_H_
