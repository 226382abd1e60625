/*
 * Passes text to another running instance through a named block of shared memory. ScopedMapping
 * opens or creates the mapping and maps a view for the span of one call. HandOverToRunningClient
 * copies the text in with a NUL terminator, then sends the hand-over message to the target window
 * and waits at most five seconds.
 */
#include "app/app/handover_writer.h"

#include <algorithm>
#include <cstring>

#include "base/log/log.h"

namespace {

constexpr wchar_t kMappingName[] = L"Corvane_Tessaly_SharedMemory";
constexpr DWORD kMappingBytes = 1000;
// 1000 bytes hold 500 wide characters, one of which is kept for the terminator.
constexpr size_t kMaxChars = kMappingBytes / sizeof(wchar_t) - 1;  // 499 and the NUL
constexpr UINT kHandOverMessage = WM_USER + 8888;
constexpr UINT kSendTimeoutMs = 5000;

class ScopedMapping {
 public:
  ScopedMapping() {
    // An existing mapping is opened first and reused; a new one is created only when none exists.
    handle_ = ::OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, kMappingName);
    if (!handle_)
      handle_ = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                     kMappingBytes, kMappingName);
    // A size of 0 maps the whole mapping.
    if (handle_) view_ = ::MapViewOfFile(handle_, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  }
  ~ScopedMapping() {
    if (view_) ::UnmapViewOfFile(view_);
    if (handle_) ::CloseHandle(handle_);
  }
  ScopedMapping(const ScopedMapping&) = delete;
  ScopedMapping& operator=(const ScopedMapping&) = delete;
  void* view() const { return view_; }

 private:
  HANDLE handle_ = nullptr;
  void* view_ = nullptr;
};

}  // namespace

void HandOverToRunningClient(HWND target, const std::wstring& text) {
  ScopedMapping mapping;
  if (!mapping.view()) {
    VLOGW(LV_ERR, L"hand-over memory unavailable: %d", static_cast<int>(::GetLastError()));
    return;
  }
  // Longer text is cut to its first 499 characters.
  const size_t count = std::min(text.size(), kMaxChars);
  wchar_t* out = static_cast<wchar_t*>(mapping.view());
  std::memcpy(out, text.data(), count * sizeof(wchar_t));
  out[count] = L'\0';
  DWORD_PTR result = 0;
  // SMTO_ABORTIFHUNG returns early when the target is hung; a failure or time-out is only logged.
  if (!::SendMessageTimeoutW(target, kHandOverMessage, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                             &result)) {
    VLOGW(LV_APP, L"PostMessage lastError: %d", static_cast<int>(::GetLastError()));
  }
}
