/*
 * Finds a picture file's extension from its name. When the name has no dot, it instead opens the
 * file with GDI+ and reports the MIME type and extension of the detected format. Both outputs are
 * cleared first, so a failed open or an unknown format leaves them empty.
 */
#include "uikit/image_view/image_type_info.h"

#include <memory>

#include "ui/utils/gdiplus_include.h"

namespace {

struct FormatInfo {
  const GUID* format;
  const wchar_t* mime;
  const wchar_t* extension;
};

void FormatOfFile(const std::wstring& path, std::wstring* mime, std::wstring* extension) {
  // Only these four formats are recognised; any other format leaves both outputs empty.
  const FormatInfo kFormats[] = {
      {&Gdiplus::ImageFormatGIF, L"image/gif", L".gif"},
      {&Gdiplus::ImageFormatJPEG, L"image/jpeg", L".jpg"},
      {&Gdiplus::ImageFormatPNG, L"image/png", L".png"},
      {&Gdiplus::ImageFormatBMP, L"image/bmp", L".bmp"},
  };
  std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromFile(path.c_str()));
  GUID format = {};
  if (!image || image->GetLastStatus() != Gdiplus::Ok || image->GetRawFormat(&format) != Gdiplus::Ok)
    return;
  for (const FormatInfo& info : kFormats) {
    if (IsEqualGUID(format, *info.format)) {
      *mime = info.mime;
      *extension = info.extension;
      return;
    }
  }
}

}  // namespace

void GetImageTypeInfo(const std::wstring& path, std::wstring* mime, std::wstring* extension) {
  mime->clear();
  extension->clear();
  // Only the last path segment counts, so the dot in "c:\my.pics\photo" is not taken as an
  // extension.
  const size_t name_start = path.find_last_of(L"\\/");
  const std::wstring name = name_start == std::wstring::npos ? path : path.substr(name_start + 1);
  const size_t dot = name.rfind(L'.');
  // An extension from the name wins: the file is not opened and the MIME type stays empty.
  if (dot != std::wstring::npos) {
    *extension = name.substr(dot);
    return;
  }
  FormatOfFile(path, mime, extension);
}
