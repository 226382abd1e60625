/*
 * Connects the VoIP manager to the browser engine: tasks are posted to the engine's UI thread, and
 * scripts run in the main frame of the browser client's main browser.
 */
#include "app/voip/client_page_host.h"

#include <utility>

#include "app/cef/client_handler.h"
#include "include/cef_browser.h"
#include "include/wrapper/cef_closure_task.h"

void ClientPageHost::PostToUiThread(std::function<void()> task) {
  CefPostTask(TID_UI, base::Closure(std::move(task)));
}

void ClientPageHost::RunInMainFrame(const std::string& script) {
  orbanel_cef::ClientHandler* client = orbanel_cef::ClientHandler::GetInstance();
  // Before the main browser exists, or once it is gone, the script is dropped without a log entry.
  if (!client || !client->main_browser) return;
  CefRefPtr<CefFrame> frame = client->main_browser->GetMainFrame();
  if (frame) frame->ExecuteJavaScript(script, "", 0);
}
