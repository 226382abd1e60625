#ifndef APP_CEF_FLASH_PLUGIN_POLICY_H_
#define APP_CEF_FLASH_PLUGIN_POLICY_H_

#include "include/cef_request_context_handler.h"

// The rule every request context of the browser client follows: Flash content runs without a
// click to play. Sets |policy| to allow for Flash and returns true when it changed it; false
// (|policy| untouched) for any other plugin or one already allowed.
bool AllowFlashWithoutClick(const CefString& mime_type, PluginPolicy* policy);

#endif  // APP_CEF_FLASH_PLUGIN_POLICY_H_
