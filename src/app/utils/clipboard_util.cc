#include "app/utils/clipboard_util.h"

#include <objidl.h>
#include <shlobj.h>
#include <gdiplus.h>

#include <cstring>
#include <type_traits>
#include <vector>

namespace {

// The clipboard, held open for the lifetime of the object.
class ScopedClipboard {
 public:
  ScopedClipboard() : open_(::OpenClipboard(nullptr) != FALSE) {}
  ~ScopedClipboard() {
    if (open_)
      ::CloseClipboard();
  }
  ScopedClipboard(const ScopedClipboard&) = delete;
  ScopedClipboard& operator=(const ScopedClipboard&) = delete;

  bool is_open() const { return open_; }

 private:
  bool open_;
};

// A global memory block that is freed unless its ownership passes to the clipboard.
class ScopedGlobal {
 public:
  ScopedGlobal(UINT flags, size_t size) : memory_(::GlobalAlloc(flags, size)) {}
  ~ScopedGlobal() {
    if (memory_)
      ::GlobalFree(memory_);
  }
  ScopedGlobal(const ScopedGlobal&) = delete;
  ScopedGlobal& operator=(const ScopedGlobal&) = delete;

  HGLOBAL get() const { return memory_; }
  HGLOBAL release() {
    HGLOBAL memory = memory_;
    memory_ = nullptr;
    return memory;
  }

 private:
  HGLOBAL memory_;
};

// Locks a global block for the lifetime of the object.
class ScopedGlobalLock {
 public:
  explicit ScopedGlobalLock(HGLOBAL memory) : memory_(memory), data_(::GlobalLock(memory)) {}
  ~ScopedGlobalLock() {
    if (data_)
      ::GlobalUnlock(memory_);
  }
  ScopedGlobalLock(const ScopedGlobalLock&) = delete;
  ScopedGlobalLock& operator=(const ScopedGlobalLock&) = delete;

  char* data() const { return static_cast<char*>(data_); }

 private:
  HGLOBAL memory_;
  void* data_;
};

struct GdiObjectDeleter {
  void operator()(HGDIOBJ object) const { ::DeleteObject(object); }
};
using ScopedBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;

// The screen's device context with the default palette selected, restored on destruction.
class ScreenDc {
 public:
  ScreenDc() : dc_(::GetDC(nullptr)) {
    if (!dc_)
      return;
    old_palette_ = ::SelectPalette(
        dc_, static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE)), FALSE);
    ::RealizePalette(dc_);
  }
  ~ScreenDc() {
    if (!dc_)
      return;
    if (old_palette_)
      ::SelectPalette(dc_, old_palette_, FALSE);
    ::ReleaseDC(nullptr, dc_);
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;

  HDC get() const { return dc_; }

 private:
  HDC dc_;
  HPALETTE old_palette_ = nullptr;
};

struct DcDeleter {
  void operator()(HDC dc) const { ::DeleteDC(dc); }
};
using ScopedDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter>;

// Hands |memory| to the clipboard in |format|; the clipboard owns it only when this succeeds.
bool SetClipboardBlock(UINT format, ScopedGlobal& memory) {
  if (!::SetClipboardData(format, memory.get()))
    return false;
  memory.release();
  return true;
}

// A CF_HDROP block naming one file. The names are wide so that paths outside the ANSI code
// page reach the pasting program intact.
bool SetClipboardFileDrop(const std::wstring& path) {
  const size_t names_bytes = (path.size() + 2) * sizeof(wchar_t);  // name, NUL, list end NUL
  ScopedGlobal memory(GMEM_DDESHARE | GMEM_ZEROINIT | GMEM_MOVEABLE,
                      sizeof(DROPFILES) + names_bytes);
  if (!memory.get())
    return false;
  {
    ScopedGlobalLock lock(memory.get());
    if (!lock.data())
      return false;
    DROPFILES header = {};
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::memcpy(lock.data(), &header, sizeof(header));
    std::memcpy(lock.data() + sizeof(DROPFILES), path.c_str(), path.size() * sizeof(wchar_t));
  }
  return SetClipboardBlock(CF_HDROP, memory);
}

// Bits per pixel of the display, rounded up to a depth that a DIB can hold.
WORD DisplayDibDepth() {
  ScopedDc display(::CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
  int bits = 24;
  if (display)
    bits = ::GetDeviceCaps(display.get(), PLANES) * ::GetDeviceCaps(display.get(), BITSPIXEL);
  if (bits <= 1)
    return 1;
  if (bits <= 4)
    return 4;
  if (bits <= 8)
    return 8;
  return 24;
}

// Empties the clipboard and sets a copy of |bytes| in a movable block as |format|; the block is
// freed again when anything fails.
bool SetClipboardBytes(UINT format, const void* bytes, size_t size) {
  ScopedClipboard clipboard;
  if (!clipboard.is_open() || !::EmptyClipboard())
    return false;
  ScopedGlobal memory(GMEM_MOVEABLE, size);
  if (!memory.get())
    return false;
  {
    ScopedGlobalLock lock(memory.get());
    if (!lock.data())
      return false;
    std::memcpy(lock.data(), bytes, size);
  }
  return SetClipboardBlock(format, memory);
}

}  // namespace

bool SetClipboardText(const std::wstring& text) {
  return SetClipboardBytes(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

bool SetClipboardDib(const std::string& bmp_file_bytes) {
  constexpr size_t kFileHeader = sizeof(BITMAPFILEHEADER);
  if (bmp_file_bytes.size() <= kFileHeader + sizeof(BITMAPINFOHEADER))
    return false;
  return SetClipboardBytes(CF_DIB, bmp_file_bytes.data() + kFileHeader,
                           bmp_file_bytes.size() - kFileHeader);
}

bool CopyImageFileToClipboard(const std::wstring& path) {
  Gdiplus::Bitmap image(path.c_str());
  if (image.GetLastStatus() != Gdiplus::Ok)
    return false;
  HBITMAP raw_bitmap = nullptr;
  if (image.GetHBITMAP(Gdiplus::Color(0xff000000), &raw_bitmap) != Gdiplus::Ok || !raw_bitmap)
    return false;
  ScopedBitmap bitmap(raw_bitmap);

  // Without the clipboard the caller would paste whatever was there before into the page.
  ScopedClipboard clipboard;
  if (!clipboard.is_open() || !::EmptyClipboard())
    return false;
  if (!::SetClipboardData(CF_BITMAP, bitmap.get()))
    return false;
  bitmap.release();  // the clipboard owns it now
  if (!path.empty())
    SetClipboardFileDrop(path);
  return true;
}

std::unique_ptr<Gdiplus::Bitmap> BitmapFromMemory(const void* data, size_t size) {
  ScopedGlobal memory(GMEM_FIXED, size);
  if (!memory.get())
    return nullptr;
  if (size)
    std::memcpy(memory.get(), data, size);
  IStream* stream = nullptr;
  if (FAILED(::CreateStreamOnHGlobal(memory.get(), TRUE, &stream)))
    return nullptr;
  memory.release();  // the stream frees it with its last reference
  std::unique_ptr<Gdiplus::Bitmap> bitmap(new Gdiplus::Bitmap(stream));
  stream->Release();
  return bitmap;
}

bool BitmapToDibBytes(HBITMAP bitmap, std::string& out) {
  BITMAP info = {};
  if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info))
    return false;
  const WORD depth = DisplayDibDepth();
  const DWORD palette_bytes = depth <= 8 ? (1u << depth) * sizeof(RGBQUAD) : 0;
  const DWORD height = static_cast<DWORD>(info.bmHeight < 0 ? -info.bmHeight : info.bmHeight);
  const DWORD image_bytes = height * ((info.bmWidth * depth + 31) / 32) * 4;
  const DWORD header_bytes = sizeof(BITMAPINFOHEADER) + palette_bytes;

  std::vector<char> dib(header_bytes + image_bytes, 0);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = info.bmWidth;
  header->biHeight = info.bmHeight;
  header->biPlanes = 1;
  header->biBitCount = depth;
  header->biCompression = BI_RGB;

  {
    ScreenDc screen;
    if (!screen.get())
      return false;
    const int lines = ::GetDIBits(screen.get(), bitmap, 0, height, dib.data() + header_bytes,
                                  reinterpret_cast<BITMAPINFO*>(header), DIB_RGB_COLORS);
    if (lines == 0 && height != 0)
      return false;
  }
  // GetDIBits may fill these in; the file keeps its header as written above (a palette depth
  // always carries its full colour table).
  header->biSizeImage = 0;
  header->biClrUsed = 0;
  header->biClrImportant = 0;

  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;  // "BM"
  file.bfSize = sizeof(BITMAPFILEHEADER) + header_bytes + image_bytes;
  file.bfOffBits = sizeof(BITMAPFILEHEADER) + header_bytes;
  out.append(reinterpret_cast<const char*>(&file), sizeof(file));
  out.append(dib.data(), dib.size());
  return true;
}
