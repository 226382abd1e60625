#ifndef APP_APP_CRASH_DUMP_H_
#define APP_APP_CRASH_DUMP_H_

#include <windows.h>
#include <dbghelp.h>

// The unhandled-exception filter of every client process: writes a minidump into the user-data
// folder, lists it in the dump list, and in the browser process asks whether to restart.
LONG WINAPI CrashExceptionFilter(EXCEPTION_POINTERS* exception);

// Keeps only the modules that the dumped memory refers to.
BOOL CALLBACK MinidumpCallback(PVOID param, const PMINIDUMP_CALLBACK_INPUT input,
                               PMINIDUMP_CALLBACK_OUTPUT output);

#endif  // APP_APP_CRASH_DUMP_H_
