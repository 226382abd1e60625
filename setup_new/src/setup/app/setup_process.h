#ifndef SETUP_APP_SETUP_PROCESS_H_
#define SETUP_APP_SETUP_PROCESS_H_

#include <memory>

#include "base/util/at_exit.h"

namespace setup {

// The start both setup programs share, first thing in wWinMain: system DLLs from the system
// folder only (where the system can say so; never the current folder), the at-exit manager, the
// Chinese locale for the C run-time, the setup log.
// Keep the returned manager until wWinMain returns: the process's singletons end with it.
//
// The programs run elevated from user-writable folders (Downloads, the temporary copy of the
// uninstaller), so a DLL planted beside them must never be loaded. They start on every Windows
// the product supports, Windows 7 without updates included: calls newer than that are looked up
// when the program runs, never imported.
std::unique_ptr<velt::AtExitManager> BeginSetupProcess();

}  // namespace setup

#endif  // SETUP_APP_SETUP_PROCESS_H_
