// Pictures for the viewer's tests: PNG and JPEG files drawn with GDI+, a small two-frame GIF,
// and whole-file reads.
#ifndef TESTS_UIKIT_IMAGE_VIEW_IMAGE_VIEW_TEST_UTIL_H_
#define TESTS_UIKIT_IMAGE_VIEW_IMAGE_VIEW_TEST_UTIL_H_

#include <windows.h>

#include <string>
#include <vector>

#include "base/file/file_util.h"
#include "ui/utils/gdiplus_include.h"
#include "uikit/save_bitmap.h"

namespace image_view_test {

// A |width| x |height| picture: a blue-to-orange gradient with a white frame and a dark block over
// the top-left third of its width and half of its height, so that turns and crops are visible.
inline bool WritePicture(const std::wstring& path, int width, int height,
                         const wchar_t* mime = L"image/png") {
  Gdiplus::Bitmap bitmap(width, height, PixelFormat32bppARGB);
  {
    Gdiplus::Graphics graphics(&bitmap);
    Gdiplus::LinearGradientBrush gradient(Gdiplus::Point(0, 0), Gdiplus::Point(width, height),
                                          Gdiplus::Color(255, 40, 110, 200),
                                          Gdiplus::Color(255, 250, 160, 60));
    graphics.FillRectangle(&gradient, 0, 0, width, height);
    Gdiplus::SolidBrush dark(Gdiplus::Color(255, 30, 30, 40));
    graphics.FillRectangle(&dark, 0, 0, width / 3, height / 2);
    Gdiplus::Pen frame(Gdiplus::Color(255, 255, 255, 255), 4);
    graphics.DrawRectangle(&frame, 2, 2, width - 4, height - 4);
  }
  CLSID clsid;
  return FindImageEncoder(mime, &clsid) && bitmap.Save(path.c_str(), &clsid, nullptr) == Gdiplus::Ok;
}

inline std::string ReadAll(const std::wstring& path) {
  std::string bytes;
  velt::ReadWholeFile(path, bytes);
  return bytes;
}

inline bool WriteAll(const std::wstring& path, const std::string& bytes) {
  return velt::WriteWholeFile(path, bytes) == static_cast<int64_t>(bytes.size());
}

// An 8 x 6 GIF of two frames, red then blue, 50 ms each, looping.
inline bool WriteTwoFrameGif(const std::wstring& path) {
  static const unsigned char kGif[] = {
      0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x08, 0x00, 0x06, 0x00, 0x81, 0x00, 0x00, 0xe6, 0x3c, 0x3c,
      0x3c, 0x8c, 0xe6, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x21, 0xff, 0x0b, 0x4e, 0x45, 0x54, 0x53,
      0x43, 0x41, 0x50, 0x45, 0x32, 0x2e, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00,
      0x05, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x06, 0x00, 0x00, 0x02, 0x25,
      0x04, 0x41, 0x10, 0x04, 0x41, 0x10, 0x04, 0x41, 0x10, 0x04, 0x41, 0x10, 0x04, 0x41, 0x10, 0x04,
      0x41, 0x10, 0x04, 0x41, 0x10, 0x04, 0x41, 0x10, 0x04, 0x41, 0x10, 0x04, 0x41, 0x10, 0x04, 0x41,
      0x10, 0x04, 0x41, 0x10, 0x05, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x05, 0x00, 0x00, 0x00, 0x2c, 0x00,
      0x00, 0x00, 0x00, 0x08, 0x00, 0x06, 0x00, 0x00, 0x02, 0x25, 0x0c, 0xc3, 0x30, 0x0c, 0xc3, 0x30,
      0x0c, 0xc3, 0x30, 0x0c, 0xc3, 0x30, 0x0c, 0xc3, 0x30, 0x0c, 0xc3, 0x30, 0x0c, 0xc3, 0x30, 0x0c,
      0xc3, 0x30, 0x0c, 0xc3, 0x30, 0x0c, 0xc3, 0x30, 0x0c, 0xc3, 0x30, 0x0c, 0xc3, 0x30, 0x05, 0x00,
      0x3b
  };
  return WriteAll(path, std::string(reinterpret_cast<const char*>(kGif), sizeof(kGif)));
}

}  // namespace image_view_test

#endif  // TESTS_UIKIT_IMAGE_VIEW_IMAGE_VIEW_TEST_UTIL_H_
