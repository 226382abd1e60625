/*
 * Saves an HBITMAP, whole or a part cut to it, through GDI+. The encoder is chosen from the path's
 * extension. All pixels are read as top-down 32-bit rows, the part is wrapped in a GDI+ bitmap
 * that points into those rows, and that bitmap is saved.
 */
#include "uikit/save_bitmap.h"

#include <cstdint>
#include <cwctype>
#include <memory>
#include <vector>

#include "base/win/scoped_hdc.h"
#include "ui/utils/dib_info.h"
#include "ui/utils/gdiplus_include.h"

namespace {

std::wstring MimeTypeFor(const std::wstring& path) {
  // Separators are searched as well as dots, so a dot in a folder name is not taken as the
  // extension. Example: a path ending in a.b\file has no extension.
  const size_t dot = path.find_last_of(L".\\/");
  if (dot == std::wstring::npos || path[dot] != L'.')
    return std::wstring();
  std::wstring ext = path.substr(dot + 1);
  for (wchar_t& c : ext)
    c = static_cast<wchar_t>(std::towlower(c));
  if (ext == L"png") return L"image/png";
  if (ext == L"bmp") return L"image/bmp";
  if (ext == L"jpg" || ext == L"jpeg") return L"image/jpeg";
  if (ext == L"gif") return L"image/gif";
  if (ext == L"tif" || ext == L"tiff") return L"image/tiff";
  return std::wstring();
}

}  // namespace

bool FindImageEncoder(const std::wstring& mime, CLSID* clsid) {
  UINT count = 0, bytes = 0;
  // The codec records and their strings share one buffer of |bytes| bytes, which is why it is
  // sized in bytes rather than by count.
  if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0)
    return false;
  std::vector<BYTE> buffer(bytes);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok)
    return false;
  for (UINT i = 0; i < count; ++i) {
    // The MIME string must match exactly, case included.
    if (mime == codecs[i].MimeType) {
      *clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

namespace {

// The pixels of |bitmap| as top-down 32-bit rows, whatever kind of bitmap it is and whichever
// way its rows run; empty when they cannot be read.
std::vector<uint32_t> ReadTopDownPixels(HBITMAP bitmap, int width, int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  // A negative height asks for top-down rows whatever the order the source bitmap keeps.
  BITMAPINFO info = ui::Dib32Info(width, -height);
  velt::ScopedGetDC screen(nullptr);
  // GetDIBits returns the number of rows copied, and anything short of the full height counts as
  // failure.
  if (::GetDIBits(screen.Get(), bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS) !=
      height)
    pixels.clear();
  return pixels;
}

// The part of |bitmap| within |part| (the whole bitmap without one), cut to the picture.
bool PartOf(const BITMAP& info, const RECT* part, RECT* r) {
  const RECT all{0, 0, info.bmWidth, info.bmHeight};
  if (part == nullptr) {
    *r = all;
    return true;
  }
  // An empty part, or one wholly outside the picture, makes IntersectRect fail, so nothing is
  // written.
  return ::IntersectRect(r, part, &all) != FALSE;
}

}  // namespace

bool SaveBitmapAsPng(HBITMAP bitmap, const std::wstring& path, const RECT* part) {
  BITMAP info = {};
  RECT r;
  if (bitmap == nullptr || path.empty() || !::GetObjectW(bitmap, sizeof(info), &info) ||
      !PartOf(info, part, &r))
    return false;
  const std::wstring mime = MimeTypeFor(path);
  CLSID encoder;
  if (mime.empty() || !FindImageEncoder(mime, &encoder))
    return false;
  // The whole bitmap is read even when only a part is saved, because the part is addressed inside
  // those full rows.
  std::vector<uint32_t> pixels = ReadTopDownPixels(bitmap, info.bmWidth, info.bmHeight);
  if (pixels.empty())
    return false;
  // The part is read in place from the rows of the whole picture.
  Gdiplus::Bitmap picture(r.right - r.left, r.bottom - r.top, info.bmWidth * 4,
                          PixelFormat32bppRGB,
                          reinterpret_cast<BYTE*>(&pixels[static_cast<size_t>(r.top) *
                                                              info.bmWidth + r.left]));
  // The GDI+ bitmap starts at pixel (r.left, r.top) with the whole picture's row stride. Example:
  // a part at (10, 20) of a 1000-wide picture starts at element 20010 with a stride of 4000 bytes.
  // The fourth byte is ignored, so the saved picture is opaque.
  if (picture.GetLastStatus() != Gdiplus::Ok)
    return false;
  return picture.Save(path.c_str(), &encoder, nullptr) == Gdiplus::Ok;
}
