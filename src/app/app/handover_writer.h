#ifndef APP_APP_HANDOVER_WRITER_H_
#define APP_APP_HANDOVER_WRITER_H_

#include <windows.h>

#include <string>

// Hands |text| (a call link of a second start) to the running client whose hand-over window is
// |target|: at most 499 characters into the shared memory "Corvane_Tessaly_SharedMemory", then
// message 9912. The message is sent with a time-out rather than posted, so the mapping (which
// lives only while a process holds it) is still there when the running client reads it.
void HandOverToRunningClient(HWND target, const std::wstring& text);

#endif  // APP_APP_HANDOVER_WRITER_H_
