#ifndef TESTS_APP_PICTURE_TEST_UTIL_H_
#define TESTS_APP_PICTURE_TEST_UTIL_H_

// Pictures and the clipboard for the client's tests: GDI+ started for the program, a small PNG
// with a transparent pixel, and the clipboard's text.

#include <gtest/gtest.h>

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <string>

namespace app_test {

// GDI+ for the whole program, as the client starts it with its resources.
class GdiplusEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&token_, &input, nullptr));
  }
  void TearDown() override { Gdiplus::GdiplusShutdown(token_); }

 private:
  ULONG_PTR token_ = 0;
};
// The clipboard's text, or "<none>".
inline std::wstring ClipboardText() {
  std::wstring text = L"<none>";
  if (!::OpenClipboard(nullptr))
    return L"<cannot open>";
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const wchar_t* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
      text = chars;
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return text;
}

inline bool GetEncoderClsid(const wchar_t* mime, CLSID* clsid) {
  UINT count = 0, size = 0;
  Gdiplus::GetImageEncodersSize(&count, &size);
  std::string buffer(size, '\0');
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(&buffer[0]);
  Gdiplus::GetImageEncoders(count, size, encoders);
  for (UINT i = 0; i < count; ++i) {
    if (std::wstring(encoders[i].MimeType) == mime) {
      *clsid = encoders[i].Clsid;
      return true;
    }
  }
  return false;
}

// A 7 x 5 PNG, red but for a half-transparent blue top-left pixel.
inline void WritePng(const std::wstring& path) {
  Gdiplus::Bitmap bitmap(7, 5, PixelFormat32bppARGB);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      bitmap.SetPixel(x, y, Gdiplus::Color(255, 255, 0, 0));
  bitmap.SetPixel(0, 0, Gdiplus::Color(0, 0, 0, 255));
  CLSID png;
  ASSERT_TRUE(GetEncoderClsid(L"image/png", &png));
  ASSERT_EQ(Gdiplus::Ok, bitmap.Save(path.c_str(), &png, nullptr));
}

}  // namespace app_test

#endif  // TESTS_APP_PICTURE_TEST_UTIL_H_
