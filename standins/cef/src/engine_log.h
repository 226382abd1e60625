#pragma once

#include <string>

namespace cefstandin {

// The engine log file: CefSettings::log_file in the browser process, the
// "log-file" switch in sub-processes, else "debug.log" beside the executable.
void SetEngineLogFile(const std::wstring& path, int min_severity);
std::wstring EngineLogFile();

}  // namespace cefstandin
