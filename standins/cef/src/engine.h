#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>

#include "include/cef_app.h"
#include "include/cef_task.h"

namespace cefstandin {

// Process-wide state of the engine in the browser process.
struct EngineState {
  bool initialized = false;
  bool shut_down = false;
  CefSettings settings;
  CefRefPtr<CefApp> app;
  // The engine's command line after OnBeforeCommandLineProcessing.
  CefRefPtr<CefCommandLine> command_line;
  // Custom schemes registered by the application, with their option bits.
  std::map<std::wstring, int> schemes;
  int run_depth = 0;
};

EngineState& Engine();

// Registers the application's custom schemes into `out`.
void RegisterSchemes(CefRefPtr<CefApp> app, std::map<std::wstring, int>* out);

// Runs the renderer sub-process; returns its exit code.
int RunRendererProcess(CefRefPtr<CefApp> app, CefRefPtr<CefCommandLine> command_line);

// The folder and full path of this executable.
std::wstring ModulePath();

// Posts an engine-internal task (not reported on the automation channel).
bool PostInternal(CefThreadId thread, const std::function<void()>& fn, int64 delay_ms = 0);

}  // namespace cefstandin
