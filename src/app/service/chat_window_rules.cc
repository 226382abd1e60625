#include "app/service/chat_window_rules.h"

namespace orbanel_service {

bool IsQqChatTitle(const std::wstring& title) {
  if (title.empty()) return false;
  if (title.rfind(L"消息管理器", 0) == 0) return false;
  if (title.rfind(L"QQ电话 - ", 0) == 0) return false;
  const size_t collection = title.find(L" 的 收藏", 1);
  return collection == std::wstring::npos;
}

RECT DockRect(DockKind kind, const RECT& target, int width) {
  const int target_height = target.bottom - target.top;
  RECT rect = {};
  if (kind == kDockWeChat) {
    rect.left = target.right;
    rect.top = target.top;
    rect.bottom = rect.top + target_height + 6;
  } else {
    rect.left = target.right - 6;
    rect.top = target.top + 6;
    rect.bottom = rect.top + target_height - 6;
  }
  rect.right = rect.left + width;
  return rect;
}

}  // namespace orbanel_service
