// Names and places of the files the screenshot tool writes.
#ifndef UIKIT_CAPTURE_FILES_H_
#define UIKIT_CAPTURE_FILES_H_

#include <string>

// 32 hexadecimal digits of a new GUID; empty when none can be made.
std::wstring MakeGuidName();
// "<resource folder>tmp\", created when missing; empty when it cannot be made.
std::wstring EnsureCaptureTempDir(const std::wstring& resource_folder);
// The DPI scale in percent from the user's "AppliedDPI" (96 gives 100, 144 gives 150); 100 when
// the system is not DPI-aware or the value is missing or not above 0.
int ReadAppliedDpiPercent();

#endif  // UIKIT_CAPTURE_FILES_H_
