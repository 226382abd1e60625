#ifndef BASE_THREAD_THREAD_LOCAL_SLOT_H_
#define BASE_THREAD_THREAD_LOCAL_SLOT_H_

#include <windows.h>

namespace velt {

// Process-wide thread-local-storage indexes, each allocated by whichever thread needs it first
// and released by the at-exit manager. TLS_OUT_OF_INDEXES when none could be allocated.

// The calling thread's current MessageLoop.
DWORD GetMessageLoopTlsSlot();

// The calling thread's FrameworkThreadTlsData.
DWORD GetFrameworkThreadTlsSlot();

}  // namespace velt

#endif  // BASE_THREAD_THREAD_LOCAL_SLOT_H_
