/*
 * Runs the renderer side of the cefQuery message router for each page's JavaScript context.
 * OnWebKitInitialized creates the router, context creation and release attach it to or detach it
 * from each frame, and process messages from the browser are passed to it. Every hook checks
 * router_ first, so calls that arrive before initialisation do nothing.
 */
#include "app/cef/client_render_delegate.h"

namespace orbanel_cef {

void ClientRenderDelegate::OnWebKitInitialized(CefRefPtr<ClientAppRenderer> app) {
  // The browser-side router uses the same default configuration ("cefQuery", "cefQueryCancel").
  router_ = CefMessageRouterRendererSide::Create(CefMessageRouterConfig());
}

void ClientRenderDelegate::OnContextCreated(CefRefPtr<ClientAppRenderer> app,
                                            CefRefPtr<CefBrowser> browser,
                                            CefRefPtr<CefFrame> frame,
                                            CefRefPtr<CefV8Context> context) {
  // router_ is set only in OnWebKitInitialized, so this check skips contexts that arrive before it
  // exists.
  if (router_)
    router_->OnContextCreated(browser, frame, context);
}

void ClientRenderDelegate::OnContextReleased(CefRefPtr<ClientAppRenderer> app,
                                             CefRefPtr<CefBrowser> browser,
                                             CefRefPtr<CefFrame> frame,
                                             CefRefPtr<CefV8Context> context) {
  if (router_)
    router_->OnContextReleased(browser, frame, context);
}

bool ClientRenderDelegate::OnProcessMessageReceived(CefRefPtr<ClientAppRenderer> app,
                                                    CefRefPtr<CefBrowser> browser,
                                                    CefRefPtr<CefFrame> frame,
                                                    CefProcessId source_process,
                                                    CefRefPtr<CefProcessMessage> message) {
  // Returns false when there is no router or when the router does not claim the message, leaving
  // it for other handlers.
  return router_ && router_->OnProcessMessageReceived(browser, frame, source_process, message);
}

}  // namespace orbanel_cef
