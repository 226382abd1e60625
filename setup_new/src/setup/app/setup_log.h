#ifndef SETUP_APP_SETUP_LOG_H_
#define SETUP_APP_SETUP_LOG_H_

#include <string>

namespace setup {

// "<local application data>\Corvane\Tessaly\setup_log.txt"; the folder is made when missing.
std::wstring GetSetupLogPath();

// Trims the log (a file of 2 MiB keeps its last 1 MiB) and points the process logger at it,
// at level LV_APP.
void InitSetupLog();

}  // namespace setup

#endif  // SETUP_APP_SETUP_LOG_H_
