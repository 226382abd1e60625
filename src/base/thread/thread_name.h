#ifndef BASE_THREAD_THREAD_NAME_H_
#define BASE_THREAD_THREAD_NAME_H_

#include <windows.h>

namespace velt {

// Names a thread for an attached debugger through the debugger's thread-naming exception. Does
// nothing without a debugger; with one, the exception is swallowed when the debugger passes it
// on, so the program never dies of it.
void SetThreadNameForDebugger(DWORD thread_id, const char* name = "AsyncModalRunner");

namespace internal {
// Raises the naming exception whether or not a debugger listens (for tests).
void RaiseThreadNameException(DWORD thread_id, const char* name);
}  // namespace internal

}  // namespace velt

#endif  // BASE_THREAD_THREAD_NAME_H_
