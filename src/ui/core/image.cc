/*
 * Parses image attribute strings into ImageAttribute fields and decodes pictures into ImageInfo
 * records through GDI+. Parse walks the text once and applies each key='value' pair through
 * ApplyImagePair; SetImageString resets an Image, keeps the whole text as the file name, then lets
 * Parse overwrite it when the text holds a file pair. LoadFromFile and LoadFromMemory both open a
 * GDI+ bitmap and hand it to FromBitmap, which turns every frame into a GDI bitmap, reads the
 * delays of animations and works out whether the picture needs alpha blending.
 */
#include "ui/core/image.h"

#include <objidl.h>
#include <shlwapi.h>

#include <cwchar>

#include "base/win/scoped_com_ptr.h"
#include "base/win/scoped_hdc.h"
#include "ui/utils/dib_info.h"
#include "ui/utils/markup_values.h"
#include "ui/utils/gdiplus_include.h"
#include "ui/utils/ui_string_util.h"

namespace ui {

namespace {

// Code units 1 to 32, the space and the control characters; the terminating null is excluded, so
// skipping loops stop at the end.
bool IsBlankOrControl(wchar_t ch) {
  return ch >= 1 && ch <= 32;
}

void ApplyImagePair(const std::wstring& key, const std::wstring& value, ImageAttribute& attribute) {
  // res is a second name for file; keys not matched below are ignored.
  if (key == L"file" || key == L"res") {
    attribute.file = value;
  } else if (key == L"dest" || key == L"source" || key == L"corner") {
    RECT& rect = key == L"dest" ? attribute.dest
                 : key == L"source" ? attribute.source
                                    : attribute.corner;
    rect = ReadRect(value);
  } else if (key == L"fade") {
    // Only the low byte is kept: fade='300' gives 44, and fade='abc' gives 0.
    attribute.fade = static_cast<BYTE>(std::wcstoul(value.c_str(), nullptr, 10) & 0xFF);
  } else if (key == L"xtiled") {
    // Only the exact text true enables tiling; any other value turns it off rather than leaving it
    // as it was.
    attribute.xtiled = value == L"true";
  } else if (key == L"ytiled") {
    attribute.ytiled = value == L"true";
  }
}

// Frame bitmaps keep their alpha: true as soon as one pixel of one frame is not opaque.
bool FramesHaveTransparentPixels(const std::vector<velt::ScopedBitmap>& frames, int width,
                                 int height) {
  // Empty sizes count as opaque.
  if (width <= 0 || height <= 0)
    return false;
  // A negative height asks for a top-down DIB, and the buffer holds one DWORD per pixel with alpha
  // in the top byte.
  BITMAPINFO info = Dib32Info(width, -height);
  std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
  velt::ScopedGetDC screen(nullptr);
  bool transparent = false;
  for (const velt::ScopedBitmap& frame : frames) {
    // A frame that cannot be read is skipped, not taken as transparent.
    if (!::GetDIBits(screen.Get(), frame.Get(), 0, height, pixels.data(), &info, DIB_RGB_COLORS))
      continue;
    for (DWORD pixel : pixels) {
      // Any alpha below 0xFF, e.g. 0x80FFFFFF, marks the whole picture transparent and ends both
      // loops.
      if ((pixel >> 24) != 0xFF) {
        transparent = true;
        break;
      }
    }
    if (transparent)
      break;
  }
  return transparent;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ImageAttribute

void ImageAttribute::Init() {
  image_string.clear();
  file.clear();
  // -1 on every side marks dest and source unset for IsRectSet; corner bands of 0 leave nothing
  // unstretched.
  dest = {-1, -1, -1, -1};
  source = {-1, -1, -1, -1};
  corner = {0, 0, 0, 0};
  fade = 255;
  xtiled = false;
  ytiled = false;
}

void ImageAttribute::Parse(const std::wstring& text) {
  const wchar_t* pos = text.c_str();
  for (;;) {
    while (IsBlankOrControl(*pos))
      ++pos;
    std::wstring key;
    // A key ends at '=', at a blank or control character, or at the end of the text.
    while (*pos != L'\0' && *pos != L'=' && *pos >= 33)
      key.push_back(*pos++);
    while (IsBlankOrControl(*pos))
      ++pos;
    // Text without '=' after its first word, such as a bare file name, applies nothing.
    if (*pos != L'=')
      return;
    ++pos;
    while (IsBlankOrControl(*pos))
      ++pos;
    // Values must be enclosed in apostrophes; quotation marks end the parse.
    if (*pos != L'\'')
      return;
    ++pos;
    std::wstring value;
    while (*pos != L'\0' && *pos != L'\'')
      value.push_back(*pos++);
    if (*pos == L'\0')
      return;  // unterminated value: not applied
    // An empty value such as file='' leaves the field as it was.
    if (!value.empty())
      ApplyImagePair(key, value, *this);
    ++pos;  // the closing apostrophe
    // Pairs are separated by one blank; anything else (a tab, a line break) ends the list.
    if (pos[0] != L' ' || pos[1] == L'\0')
      return;
  }
}

// ---------------------------------------------------------------------------------------------
// Image

void Image::SetImageString(const std::wstring& text) {
  current_frame = 0;
  playing = false;
  image_info.reset();
  Init();
  image_string = text;
  // The whole text stands as the file until a file or res pair replaces it, so a bare name like
  // "bk.png" is used as is.
  file = text;
  Parse(text);
}

// ---------------------------------------------------------------------------------------------
// ImageInfo

HBITMAP ImageInfo::GetFrame(int index) const {
  // An index outside the frames gives null; the bitmap stays owned by the record.
  if (index < 0 || index >= GetFrameCount())
    return nullptr;
  return frames[index].Get();
}

int ImageInfo::GetFrameDelayMs(int index) const {
  if (index < 0 || index >= static_cast<int>(frame_delays.size()))
    return 0;
  // Stored hundredths become milliseconds: 5 gives 50.
  return static_cast<int>(frame_delays[index]) * 10;
}

std::unique_ptr<ImageInfo> ImageInfo::LoadFromFile(const std::wstring& path) {
  // The bitmap is built straight from the path; a missing or unreadable file shows as a status
  // other than Ok.
  Gdiplus::Bitmap bitmap(path.c_str());
  if (bitmap.GetLastStatus() != Gdiplus::Ok)
    return nullptr;
  return FromBitmap(bitmap, path);
}

std::unique_ptr<ImageInfo> ImageInfo::LoadFromMemory(const void* data, size_t size,
                                                     const std::wstring& path) {
  // Sizes beyond 32 bits are refused because SHCreateMemStream takes a UINT length.
  if (!data || size == 0 || size > 0xFFFFFFFFu)
    return nullptr;
  velt::ScopedComPtr<IStream> stream(
      ::SHCreateMemStream(static_cast<const BYTE*>(data), static_cast<UINT>(size)));
  if (!stream)
    return nullptr;
  std::unique_ptr<ImageInfo> info;
  {
    // The bitmap reads from the stream for as long as it lives.
    Gdiplus::Bitmap bitmap(stream.Get());
    if (bitmap.GetLastStatus() == Gdiplus::Ok)
      info = FromBitmap(bitmap, path);
  }
  return info;
}

std::unique_ptr<ImageInfo> ImageInfo::FromBitmap(Gdiplus::Bitmap& bitmap, const std::wstring& path) {
  UINT frame_count = 0;
  // The frame count comes from the first frame dimension only; a picture without dimensions, or
  // whose list cannot be read, counts as one frame.
  const UINT dimension_count = bitmap.GetFrameDimensionsCount();
  if (dimension_count > 0) {
    std::vector<GUID> dimensions(dimension_count);
    if (bitmap.GetFrameDimensionsList(dimensions.data(), dimension_count) == Gdiplus::Ok)
      frame_count = bitmap.GetFrameCount(&dimensions[0]);
  }
  if (frame_count == 0)
    frame_count = 1;

  auto info = std::make_unique<ImageInfo>();
  if (frame_count > 1) {
    // An animation without a readable delay property fails the whole decode.
    const UINT size = bitmap.GetPropertyItemSize(PropertyTagFrameDelay);
    if (size < sizeof(Gdiplus::PropertyItem))
      return nullptr;
    std::vector<BYTE> buffer(size);
    auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
    if (bitmap.GetPropertyItem(PropertyTagFrameDelay, size, item) != Gdiplus::Ok || !item->value)
      return nullptr;
    // Each delay is a 32-bit count, so a 40-byte property gives 10 delays, whatever the frame
    // count.
    const UINT values = item->length / sizeof(uint32_t);
    const auto* delays = static_cast<const uint32_t*>(item->value);
    info->frame_delays.assign(delays, delays + values);
  }

  for (UINT i = 0; i < frame_count; ++i) {
    // Frames are selected along the time dimension only for animations; a still picture uses its
    // current frame.
    if (frame_count > 1 &&
        bitmap.SelectActiveFrame(&Gdiplus::FrameDimensionTime, i) != Gdiplus::Ok) {
      return nullptr;  // the bitmaps made so far go with |info|
    }
    HBITMAP frame = nullptr;
    // The colour is the background GDI+ uses for transparent pixels; a failed conversion drops the
    // whole record.
    if (bitmap.GetHBITMAP(Gdiplus::Color(0xFF000000), &frame) != Gdiplus::Ok || !frame)
      return nullptr;
    info->frames.emplace_back(frame);
  }

  info->width = static_cast<int>(bitmap.GetWidth());
  info->height = static_cast<int>(bitmap.GetHeight());
  info->path = path;

  const Gdiplus::PixelFormat format = bitmap.GetPixelFormat();
  // Alpha comes first from the pixel format and is then refined: an indexed picture follows its
  // palette's alpha flag, and a 32-bit ARGB picture is checked pixel by pixel, so a fully opaque
  // ARGB file is drawn without blending.
  info->alpha = (format & PixelFormatAlpha) != 0;
  if ((format & PixelFormatIndexed) != 0) {
    const INT palette_size = bitmap.GetPaletteSize();
    if (palette_size > 0) {
      std::vector<BYTE> buffer(palette_size);
      auto* palette = reinterpret_cast<Gdiplus::ColorPalette*>(buffer.data());
      if (bitmap.GetPalette(palette, palette_size) == Gdiplus::Ok)
        info->alpha = (palette->Flags & Gdiplus::PaletteFlagsHasAlpha) != 0;
    }
  }
  if (format == PixelFormat32bppARGB)
    info->alpha = FramesHaveTransparentPixels(info->frames, info->width, info->height);
  return info;
}

}  // namespace ui
