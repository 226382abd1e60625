/*
 * Sets a window's large and small icons from an icon resource of the running executable, each
 * loaded at the matching system size.
 */
#include "setup/forms/window_icons.h"

namespace setup {
namespace {

// The metric pair picks the size, and the handle is cast to LPARAM for WM_SETICON.
LPARAM LoadIconSized(int icon_resource, int metric_x, int metric_y) {
  return reinterpret_cast<LPARAM>(::LoadImageW(
      ::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(icon_resource), IMAGE_ICON,
      ::GetSystemMetrics(metric_x), ::GetSystemMetrics(metric_y), LR_SHARED));
}

}  // namespace

void SetWindowIcons(HWND hwnd, int icon_resource) {
  ::SendMessageW(hwnd, WM_SETICON, ICON_BIG, LoadIconSized(icon_resource, SM_CXICON, SM_CYICON));
  ::SendMessageW(hwnd, WM_SETICON, ICON_SMALL,
                 LoadIconSized(icon_resource, SM_CXSMICON, SM_CYSMICON));
}

}  // namespace setup
