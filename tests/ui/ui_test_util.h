// Helpers shared by the ui foundation tests: a temp folder, files, GDI+ start-up, 32-bit DIBs
// in memory device contexts.
#ifndef TESTS_UI_UI_TEST_UTIL_H_
#define TESTS_UI_UI_TEST_UTIL_H_

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/scoped_temp_dir.h"
#include "ui/utils/dib_info.h"
#include "ui/utils/gdiplus_include.h"

namespace ui_test {

class TempDir : public test_util::ScopedTempDir {
 public:
  TempDir() : ScopedTempDir(L"ui_found_") {}
};

inline bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  DWORD written = 0;
  const BOOL ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                              nullptr);
  ::CloseHandle(file);
  return ok && written == bytes.size();
}

inline std::string Utf8(const std::wstring& text) {
  if (text.empty())
    return std::string();
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string out(size, '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], size,
                        nullptr, nullptr);
  return out;
}

// GDI+ for the lifetime of a test.
class GdiplusScope {
 public:
  GdiplusScope() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
  }
  ~GdiplusScope() { Gdiplus::GdiplusShutdown(token_); }
  GdiplusScope(const GdiplusScope&) = delete;
  GdiplusScope& operator=(const GdiplusScope&) = delete;

 private:
  ULONG_PTR token_ = 0;
};

// A top-down 32-bit DIB section selected into its own memory device context.
class DibCanvas {
 public:
  DibCanvas(int width, int height) : width_(width), height_(height) {
    const BITMAPINFO info = ui::Dib32Info(width, -height);
    void* bits = nullptr;
    bitmap_ = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint32_t*>(bits);
    dc_ = ::CreateCompatibleDC(nullptr);
    old_ = ::SelectObject(dc_, bitmap_);
  }
  ~DibCanvas() {
    ::SelectObject(dc_, old_);
    ::DeleteDC(dc_);
    ::DeleteObject(bitmap_);
  }
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // 0xAARRGGBB (premultiplied as GDI keeps it).
  uint32_t At(int x, int y) const {
    ::GdiFlush();
    return bits_[y * width_ + x];
  }
  void Set(int x, int y, uint32_t argb) {
    ::GdiFlush();
    bits_[y * width_ + x] = argb;
  }
  void Fill(uint32_t argb) {
    ::GdiFlush();
    for (int i = 0; i < width_ * height_; ++i)
      bits_[i] = argb;
  }

 private:
  int width_;
  int height_;
  HBITMAP bitmap_ = nullptr;
  uint32_t* bits_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

inline bool GetEncoderClsid(const wchar_t* mime, CLSID* clsid) {
  UINT count = 0;
  UINT size = 0;
  Gdiplus::GetImageEncodersSize(&count, &size);
  if (size == 0)
    return false;
  std::vector<BYTE> buffer(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  Gdiplus::GetImageEncoders(count, size, codecs);
  for (UINT i = 0; i < count; ++i) {
    if (std::wstring(codecs[i].MimeType) == mime) {
      *clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

// Saves a 32-bit ARGB PNG whose pixel (x, y) is |pixel|(x, y).
template <typename PixelFn>
bool SavePng(const std::wstring& path, int width, int height, PixelFn pixel) {
  Gdiplus::Bitmap bitmap(width, height, PixelFormat32bppARGB);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, Gdiplus::Color(pixel(x, y)));
  }
  CLSID png;
  if (!GetEncoderClsid(L"image/png", &png))
    return false;
  return bitmap.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
}

// A GIF89a of |frames| frames, |width| x |height|, each frame filled with palette colour
// (frame % 4) and the given delay in hundredths of a second. The image data uses a clear code
// before every pixel, so every code keeps 3 bits and no compression is needed.
inline std::string MakeGif(int width, int height, int frames, int delay) {
  std::string out = "GIF89a";
  auto put16 = [&out](int value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
  };
  put16(width);
  put16(height);
  out.push_back(static_cast<char>(0x91));  // global colour table of 4 entries
  out.push_back(0);
  out.push_back(0);
  const unsigned char palette[12] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  out.append(reinterpret_cast<const char*>(palette), sizeof(palette));
  for (int frame = 0; frame < frames; ++frame) {
    out += "\x21\xF9\x04";
    out.push_back(0x04);  // dispose: leave in place
    put16(delay);
    out.push_back(0);
    out.push_back(0);
    out.push_back(0x2C);
    put16(0);
    put16(0);
    put16(width);
    put16(height);
    out.push_back(0);
    out.push_back(2);  // minimum code size
    std::vector<unsigned char> data;
    uint32_t bits = 0;
    int bit_count = 0;
    auto code = [&](int value) {
      bits |= static_cast<uint32_t>(value) << bit_count;
      bit_count += 3;
      while (bit_count >= 8) {
        data.push_back(static_cast<unsigned char>(bits & 0xFF));
        bits >>= 8;
        bit_count -= 8;
      }
    };
    for (int i = 0; i < width * height; ++i) {
      code(4);  // clear
      code(frame % 4);
    }
    code(5);  // end of information
    if (bit_count > 0)
      data.push_back(static_cast<unsigned char>(bits & 0xFF));
    for (size_t pos = 0; pos < data.size(); pos += 255) {
      const size_t chunk = std::min<size_t>(255, data.size() - pos);
      out.push_back(static_cast<char>(chunk));
      out.append(reinterpret_cast<const char*>(&data[pos]), chunk);
    }
    out.push_back(0);
  }
  out.push_back(0x3B);
  return out;
}

}  // namespace ui_test

#endif  // TESTS_UI_UI_TEST_UTIL_H_
