/*
 * Declares the renderer process's application object and the Delegate interface that receives its
 * renderer callbacks. ClientAppRenderer is both the CefApp and the render-process handler, so the
 * engine reaches these overrides through GetRenderProcessHandler. Each override has a Delegate
 * operation of the same name that takes the application object ahead of the engine's arguments.
 * Delegates live in a set of reference pointers, so each appears at most once and the set is
 * ordered by pointer, not by when a delegate was added.
 */
#ifndef APP_CEF_CLIENT_APP_RENDERER_H_
#define APP_CEF_CLIENT_APP_RENDERER_H_

#include <set>

#include "app/cef/client_app.h"
#include "include/cef_render_process_handler.h"
#include "include/cef_request.h"

namespace orbanel_cef {

// The application object of a renderer process. It forwards the engine's renderer callbacks
// to its delegates; the one delegate it makes gives every page the query bridge
// (window.cefQuery and window.cefQueryCancel).
class ClientAppRenderer : public ClientApp, public CefRenderProcessHandler {
 public:
  // A participant in the renderer's callbacks. Every operation receives the application object
  // first; the defaults do nothing.
  class Delegate : public virtual CefBaseRefCounted {
   public:
    // |extra_info| is the list the browser process fills in OnRenderProcessThreadCreated;
    // ClientAppBrowser's version adds nothing to it.
    virtual void OnRenderThreadCreated(CefRefPtr<ClientAppRenderer> app,
                                       CefRefPtr<CefListValue> extra_info) {}
    // Runs once per renderer process, before any page's script context exists.
    virtual void OnWebKitInitialized(CefRefPtr<ClientAppRenderer> app) {}
    // The engine's extra_info dictionary is not part of this operation, so a delegate only sees
    // the browser.
    virtual void OnBrowserCreated(CefRefPtr<ClientAppRenderer> app,
                                  CefRefPtr<CefBrowser> browser) {}
    virtual void OnBrowserDestroyed(CefRefPtr<ClientAppRenderer> app,
                                    CefRefPtr<CefBrowser> browser) {}
    // Null means this delegate supplies no renderer-side load handler.
    virtual CefRefPtr<CefLoadHandler> GetLoadHandler(CefRefPtr<ClientAppRenderer> app) {
      return nullptr;
    }
    // The engine of this build never asks before a navigation; kept for delegates that would
    // filter one (true cancels it).
    virtual bool OnBeforeNavigation(CefRefPtr<ClientAppRenderer> app,
                                    CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                    CefRefPtr<CefRequest> request, int navigation_type,
                                    bool is_redirect) {
      // False lets the navigation go ahead.
      return false;
    }
    // Runs for each frame's new V8 context, so anything added to the page here exists per frame
    // and goes away with that context.
    virtual void OnContextCreated(CefRefPtr<ClientAppRenderer> app,
                                  CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                  CefRefPtr<CefV8Context> context) {}
    // The counterpart of OnContextCreated; state a delegate keeps for |context| should be dropped
    // here, since the context will not be used again.
    virtual void OnContextReleased(CefRefPtr<ClientAppRenderer> app,
                                   CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                   CefRefPtr<CefV8Context> context) {}
    // The engine reports uncaught exceptions only when its settings ask it to capture their stack
    // traces.
    virtual void OnUncaughtException(CefRefPtr<ClientAppRenderer> app,
                                     CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                     CefRefPtr<CefV8Context> context,
                                     CefRefPtr<CefV8Exception> exception,
                                     CefRefPtr<CefV8StackTrace> stack_trace) {}
    virtual void OnFocusedNodeChanged(CefRefPtr<ClientAppRenderer> app,
                                      CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                      CefRefPtr<CefDOMNode> node) {}
    // True when the delegate handled the message.
    virtual bool OnProcessMessageReceived(CefRefPtr<ClientAppRenderer> app,
                                          CefRefPtr<CefBrowser> browser,
                                          CefRefPtr<CefFrame> frame, CefProcessId source_process,
                                          CefRefPtr<CefProcessMessage> message) {
      // False leaves the message to other delegates or to the engine.
      return false;
    }
  };

  typedef std::set<CefRefPtr<Delegate>> DelegateSet;

  // delegates_ has no adder and only a const accessor, so any delegate must be put in by this
  // class's own code.
  ClientAppRenderer();

  // Read-only view; callers cannot add or remove delegates through it.
  const DelegateSet& delegates() const { return delegates_; }

  // One object serves as both the application and its render-process handler.
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }

  void OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) override;
  void OnWebKitInitialized() override;
  // |extra_info| here is the dictionary passed when the browser was created.
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefDictionaryValue> extra_info) override;
  void OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) override;
  CefRefPtr<CefLoadHandler> GetLoadHandler() override;
  void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override;
  void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override;
  void OnUncaughtException(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Exception> exception,
                           CefRefPtr<CefV8StackTrace> stack_trace) override;
  void OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefDOMNode> node) override;
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

 private:
  // Holds a reference to every delegate for the life of the application object.
  DelegateSet delegates_;

  // One reference count serves both bases, which share the engine's reference-counted base.
  IMPLEMENT_REFCOUNTING(ClientAppRenderer);
};

}  // namespace orbanel_cef

#endif  // APP_CEF_CLIENT_APP_RENDERER_H_
