#ifndef APP_CEF_CLIENT_RENDER_DELEGATE_H_
#define APP_CEF_CLIENT_RENDER_DELEGATE_H_

#include "app/cef/client_app_renderer.h"
#include "include/wrapper/cef_message_router.h"

namespace orbanel_cef {

// The renderer's half of the query bridge: once the script engine starts it makes the
// renderer-side router, which installs window.cefQuery and window.cefQueryCancel in every
// script context (sub-frames included), forwards queries to the browser process and hands the
// answers to the page's callbacks.
class ClientRenderDelegate : public ClientAppRenderer::Delegate {
 public:
  ClientRenderDelegate() = default;
  ClientRenderDelegate(const ClientRenderDelegate&) = delete;
  ClientRenderDelegate& operator=(const ClientRenderDelegate&) = delete;

  void OnWebKitInitialized(CefRefPtr<ClientAppRenderer> app) override;
  void OnContextCreated(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context) override;
  void OnContextReleased(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context) override;
  bool OnProcessMessageReceived(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame, CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

 private:
  CefRefPtr<CefMessageRouterRendererSide> router_;

  IMPLEMENT_REFCOUNTING(ClientRenderDelegate);
};

}  // namespace orbanel_cef

#endif  // APP_CEF_CLIENT_RENDER_DELEGATE_H_
