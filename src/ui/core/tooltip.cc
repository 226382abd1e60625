/*
 * Shows one tracking tooltip for an owner window: the tooltip window is created lazily, and its
 * single tool is described again on every Show. Hide turns tracking off. GetInitialDelay asks the
 * tooltip window, or uses the fixed hover time while none exists.
 */
#include "ui/core/tooltip.h"

namespace ui {

void Tooltip::Show(HWND owner, const std::wstring& text, const RECT& rect, int max_width) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  text_ = text;
  tool_info_ = TOOLINFOW{};
  tool_info_.cbSize = sizeof(TOOLINFOW);
  tool_info_.uFlags = TTF_IDISHWND;
  tool_info_.hwnd = owner;
  tool_info_.uId = reinterpret_cast<UINT_PTR>(owner);
  tool_info_.hinst = instance;
  // lpszText points into the member copy, not the caller's string, so the pointer stays valid
  // until text_ is reassigned.
  tool_info_.lpszText = &text_[0];
  tool_info_.rect = rect;
  // The tool is added only when the window is first made; later calls update it through
  // TTM_SETTOOLINFOW. A failed creation returns silently, leaving no window for Hide or
  // GetInitialDelay.
  if (!window_.IsValid()) {
    window_.Reset(::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr,
                                    WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                    instance, nullptr));
    if (!window_.IsValid())
      return;
    ::SendMessageW(window_.Get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool_info_));
  }
  ::SendMessageW(window_.Get(), TTM_SETMAXTIPWIDTH, 0, max_width);
  ::SendMessageW(window_.Get(), TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool_info_));
  ::SendMessageW(window_.Get(), TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool_info_));
}

void Tooltip::Hide() {
  if (window_.IsValid())
    ::SendMessageW(window_.Get(), TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool_info_));
}

DWORD Tooltip::GetInitialDelay() const {
  if (!window_.IsValid())
    return kDefaultHoverMs;
  return static_cast<DWORD>(::SendMessageW(window_.Get(), TTM_GETDELAYTIME, TTDT_INITIAL, 0));
}

}  // namespace ui
