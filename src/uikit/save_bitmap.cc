#include "uikit/save_bitmap.h"

#include <cwctype>
#include <memory>
#include <vector>

#include "ui/utils/gdiplus_include.h"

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

bool FindEncoder(const std::wstring& mime, CLSID* clsid) {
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

}  // namespace

bool SaveBitmapAsPng(HBITMAP bitmap, const std::wstring& path) {
  if (bitmap == nullptr || path.empty())
    return false;
  const std::wstring mime = MimeTypeFor(path);
  CLSID encoder;
  if (mime.empty() || !FindEncoder(mime, &encoder))
    return false;
  Gdiplus::Bitmap picture(bitmap, nullptr);
  if (picture.GetLastStatus() != Gdiplus::Ok)
    return false;
  return picture.Save(path.c_str(), &encoder, nullptr) == Gdiplus::Ok;
}
