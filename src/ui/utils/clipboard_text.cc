/*
 * Reads text from the clipboard. Two scope objects pair the system calls: ClipboardScope closes
 * the clipboard only if it opened it, and GlobalLockScope unlocks the block it locked.
 * GlobalLockScope also records the block's size, which bounds the scan for the terminating NUL in
 * WideTextOfBlock and AnsiTextOfBlock.
 */
#include "ui/utils/clipboard_text.h"

#include <windows.h>

#include "ui/utils/ui_string_util.h"

namespace ui {

namespace {

// The clipboard, open for the lifetime of the object.
class ClipboardScope {
 public:
  ClipboardScope() : open_(::OpenClipboard(nullptr) != FALSE) {}
  ~ClipboardScope() {
    if (open_)
      ::CloseClipboard();
  }
  ClipboardScope(const ClipboardScope&) = delete;
  ClipboardScope& operator=(const ClipboardScope&) = delete;
  bool is_open() const { return open_; }

 private:
  bool open_;
};

// A clipboard block locked for reading.
class GlobalLockScope {
 public:
  // size_ stays 0 when the block is null or cannot be locked, and a null data pointer makes the
  // readers return empty text.
  explicit GlobalLockScope(HANDLE block)
      : block_(block), data_(block != nullptr ? ::GlobalLock(block) : nullptr),
        size_(data_ != nullptr ? ::GlobalSize(block) : 0) {}
  ~GlobalLockScope() {
    if (data_ != nullptr)
      ::GlobalUnlock(block_);
  }
  GlobalLockScope(const GlobalLockScope&) = delete;
  GlobalLockScope& operator=(const GlobalLockScope&) = delete;
  const void* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  HANDLE block_;
  void* data_;
  size_t size_;
};

}  // namespace

std::wstring WideTextOfBlock(const wchar_t* data, size_t bytes) {
  if (data == nullptr)
    return std::wstring();
  // Only whole characters are read: a 7-byte block holds 3 wide characters, and the odd byte is
  // never read.
  const size_t limit = bytes / sizeof(wchar_t);
  size_t length = 0;
  while (length < limit && data[length] != 0)
    ++length;
  return std::wstring(data, length);
}

std::string AnsiTextOfBlock(const char* data, size_t bytes) {
  if (data == nullptr)
    return std::string();
  size_t length = 0;
  while (length < bytes && data[length] != 0)
    ++length;
  return std::string(data, length);
}

std::wstring ReadClipboardText() {
  ClipboardScope clipboard;
  if (!clipboard.is_open())
    return std::wstring();
  if (::IsClipboardFormatAvailable(CF_UNICODETEXT)) {
    GlobalLockScope block(::GetClipboardData(CF_UNICODETEXT));
    // The text is copied into the returned string first; then the scopes end in reverse order,
    // unlocking the block before closing the clipboard.
    return WideTextOfBlock(static_cast<const wchar_t*>(block.data()), block.size());
  }
  // ANSI text is converted only when Unicode text is not available.
  if (::IsClipboardFormatAvailable(CF_TEXT)) {
    GlobalLockScope block(::GetClipboardData(CF_TEXT));
    std::wstring wide;
    AnsiToWide(AnsiTextOfBlock(static_cast<const char*>(block.data()), block.size()), wide);
    return wide;
  }
  return std::wstring();
}

}  // namespace ui
