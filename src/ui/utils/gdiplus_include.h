#ifndef UI_UTILS_GDIPLUS_INCLUDE_H_
#define UI_UTILS_GDIPLUS_INCLUDE_H_

// GDI+ needs the COM declarations that WIN32_LEAN_AND_MEAN leaves out of windows.h.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#endif  // UI_UTILS_GDIPLUS_INCLUDE_H_
