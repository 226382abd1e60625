// Where new-message notices appear: bottom right, stacked upwards, at most three.
#include "app/window/notice_wnd.h"
#include "app/window/windows_manager.h"

void WindowsManager::ShowNotice(const std::string& message_id, const Json::Value& notice,
                                int close_delay_ms) {
  RECT work = {};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int open = static_cast<int>(notices_.size());
  RECT rc;
  rc.top = work.bottom - (open + 1) * kNoticePlace;
  rc.bottom = rc.top + kNoticeHeight;
  rc.left = work.right;  // outside the work area; the notice slides in by itself
  rc.right = rc.left + kNoticeWidth;
  if (open >= kMaxNotices) {
    NoticeWnd* oldest = notices_.front().second;
    if (::IsWindow(oldest->GetHWND()))
      oldest->Close(1);
  }
  if (notice_sequence_ > kNoticeSequenceLimit)
    notice_sequence_ = 0;
  const int sequence = notice_sequence_;
  auto* window = new NoticeWnd(message_id, notice, close_delay_ms, sequence);
  HWND hwnd = window->Create(nullptr, L"", kShellWindowStyle, kTopToolExStyle, true, rc);
  if (hwnd == nullptr) {
    WindowEx::DeleteIfNotCreated(window);
  } else {
    ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    // A notice without a window takes no place in the stack.
    if (!quitting)
      notices_.emplace_back(sequence, window);
  }
  ++notice_sequence_;
}
