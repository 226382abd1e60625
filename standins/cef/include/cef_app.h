#pragma once

#include "include/cef_base.h"
#include "include/cef_browser_process_handler.h"
#include "include/cef_command_line.h"
#include "include/cef_render_process_handler.h"
#include "include/cef_resource_bundle_handler.h"
#include "include/cef_scheme.h"

class CefMainArgs {
 public:
  CefMainArgs() = default;
  explicit CefMainArgs(HINSTANCE hInstance) : instance(hInstance) {}
  HINSTANCE instance = nullptr;
};

// Engine settings for CefInitialize. Every field left empty or 0 keeps the
// engine default.
struct CefSettings {
  int no_sandbox = 0;
  // Executable for the renderer processes; empty means this executable.
  CefString browser_subprocess_path;
  int multi_threaded_message_loop = 0;
  int external_message_pump = 0;
  int windowless_rendering_enabled = 0;
  int command_line_args_disabled = 0;
  CefString cache_path;
  CefString root_cache_path;
  CefString user_data_path;
  int persist_session_cookies = 0;
  int persist_user_preferences = 0;
  CefString user_agent;
  CefString product_version;
  CefString locale;
  // The engine log: fatal checks and LOG() lines go here.
  CefString log_file;
  cef_log_severity_t log_severity = LOGSEVERITY_DEFAULT;
  CefString javascript_flags;
  CefString resources_dir_path;
  CefString locales_dir_path;
  int pack_loading_disabled = 0;
  int remote_debugging_port = 0;
  int uncaught_exception_stack_size = 0;
  int ignore_certificate_errors = 0;
  cef_color_t background_color = 0;
  CefString accept_language_list;
  CefString application_client_id_for_file_scanning;
};

// The application's hooks into the engine, given to CefExecuteProcess and
// CefInitialize.
class CefApp : public virtual CefBaseRefCounted {
 public:
  // process_type is empty in the browser process.
  virtual void OnBeforeCommandLineProcessing(const CefString& process_type,
                                             CefRefPtr<CefCommandLine> command_line) {}
  virtual void OnRegisterCustomSchemes(CefRawPtr<CefSchemeRegistrar> registrar) {}
  virtual CefRefPtr<CefResourceBundleHandler> GetResourceBundleHandler() { return nullptr; }
  virtual CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() { return nullptr; }
  virtual CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() { return nullptr; }
};

// In a sub-process (switch "type"), runs it and returns its exit code (0 or
// more). In the browser process returns -1 at once.
int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application,
                      void* windows_sandbox_info);

// Starts the engine on the calling thread, which becomes TID_UI.
bool CefInitialize(const CefMainArgs& args, const CefSettings& settings,
                   CefRefPtr<CefApp> application, void* windows_sandbox_info);

// Runs the UI thread's message loop until CefQuitMessageLoop.
void CefRunMessageLoop();
void CefQuitMessageLoop();
// Processes the pending work once without waiting.
void CefDoMessageLoopWork();
// Releases every pending task unrun and stops the engine's threads. Posting
// fails afterwards.
void CefShutdown();

void CefEnableHighDPISupport();
extern "C" void cef_enable_highdpi_support(void);
extern "C" void cef_shutdown(void);
