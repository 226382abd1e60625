#ifndef APP_CEF_HANDLER_BRIDGE_QUERY_H_
#define APP_CEF_HANDLER_BRIDGE_QUERY_H_

#include <windows.h>

#include <string>

#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/wrapper/cef_message_router.h"

namespace orbanel_cef {

// Where a query came from, as the handlers use it: the sending browser's window and main-frame
// address, and the sending frame (microphone results go back to it).
struct QueryOrigin {
  HWND window = nullptr;
  std::string page_url;
  CefRefPtr<CefFrame> frame;
};

QueryOrigin MakeQueryOrigin(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame);

using QueryCallback = CefRefPtr<CefMessageRouterBrowserSide::Callback>;

}  // namespace orbanel_cef

#endif  // APP_CEF_HANDLER_BRIDGE_QUERY_H_
