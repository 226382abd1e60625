#include "uikit/save_bitmap.h"

#include <cstdlib>
#include <cwctype>
#include <memory>
#include <vector>

#include "ui/utils/gdiplus_include.h"
#include "uikit/screen_copy.h"

namespace {

std::wstring MimeTypeFor(const std::wstring& path) {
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
  if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0)
    return false;
  std::vector<BYTE> buffer(bytes);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok)
    return false;
  for (UINT i = 0; i < count; ++i) {
    if (mime == codecs[i].MimeType) {
      *clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

namespace {

// The part |r| of a 32-bit DIB section, read in place; null for other bitmaps.
std::unique_ptr<Gdiplus::Bitmap> WrapSectionPart(HBITMAP bitmap, const RECT& r) {
  DIBSECTION section = {};
  if (::GetObjectW(bitmap, sizeof(section), &section) != sizeof(section) ||
      section.dsBm.bmBits == nullptr || section.dsBm.bmBitsPixel != 32)
    return nullptr;
  const int height = std::abs(section.dsBmih.biHeight);
  const int stride = section.dsBm.bmWidthBytes;
  BYTE* first = static_cast<BYTE*>(section.dsBm.bmBits);
  // Bottom-up rows: picture row y is memory row (height - 1 - y), and the rows go backwards.
  const bool bottom_up = section.dsBmih.biHeight > 0;
  const int top_row = bottom_up ? height - 1 - r.top : r.top;
  BYTE* scan0 = first + static_cast<ptrdiff_t>(top_row) * stride + r.left * 4;
  ::GdiFlush();
  return std::make_unique<Gdiplus::Bitmap>(r.right - r.left, r.bottom - r.top,
                                           bottom_up ? -stride : stride, PixelFormat32bppRGB,
                                           scan0);
}

// The part of |bitmap| within |part| (the whole bitmap without one), cut to the picture.
bool PartOf(HBITMAP bitmap, const RECT* part, RECT* r) {
  BITMAP info = {};
  if (!::GetObjectW(bitmap, sizeof(info), &info))
    return false;
  const RECT all{0, 0, info.bmWidth, info.bmHeight};
  if (part == nullptr) {
    *r = all;
    return true;
  }
  return ::IntersectRect(r, part, &all) != FALSE;
}

}  // namespace

bool SaveBitmapAsPng(HBITMAP bitmap, const std::wstring& path, const RECT* part) {
  RECT r;
  if (bitmap == nullptr || path.empty() || !PartOf(bitmap, part, &r))
    return false;
  const std::wstring mime = MimeTypeFor(path);
  CLSID encoder;
  if (mime.empty() || !FindImageEncoder(mime, &encoder))
    return false;
  std::unique_ptr<Gdiplus::Bitmap> picture = WrapSectionPart(bitmap, r);
  velt::ScopedBitmap crop;
  if (!picture) {
    // Another kind of bitmap: through a copy of the part.
    crop = CropBitmap(bitmap, r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (!crop)
      return false;
    picture = WrapSectionPart(crop.Get(), RECT{0, 0, r.right - r.left, r.bottom - r.top});
  }
  if (!picture || picture->GetLastStatus() != Gdiplus::Ok)
    return false;
  return picture->Save(path.c_str(), &encoder, nullptr) == Gdiplus::Ok;
}
