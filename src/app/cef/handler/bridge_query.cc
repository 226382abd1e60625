/*
 * Fills a QueryOrigin from the sender. The frame is always set; the window handle and main-frame
 * address are set only when the browser and its host or main frame exist.
 */
#include "app/cef/handler/bridge_query.h"

namespace orbanel_cef {

QueryOrigin MakeQueryOrigin(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {
  QueryOrigin origin;
  origin.frame = frame;
  if (!browser) return origin;
  if (browser->GetHost()) origin.window = browser->GetHost()->GetWindowHandle();
  if (browser->GetMainFrame()) origin.page_url = browser->GetMainFrame()->GetURL().ToString();
  return origin;
}

}  // namespace orbanel_cef
