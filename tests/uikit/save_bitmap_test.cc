// Writing bitmaps as picture files: the encoder by extension, the part, and both row orders.
#include "uikit/save_bitmap.h"

#include <gtest/gtest.h>

#include "base/win/scoped_gdi_object.h"
#include "base/win/scoped_hdc.h"
#include "common/scoped_temp_dir.h"
#include "ui/utils/gdiplus_include.h"
#include "ui/utils/dib_info.h"

namespace {

class SaveBitmapTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Gdiplus::GdiplusStartupInput input;
    // GDI+ is started once for the suite because saving and PixelOf both decode and encode through
    // it.
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
  }
  static void TearDownTestSuite() { Gdiplus::GdiplusShutdown(token_); }

  enum Kind { kBottomUp, kTopDown, kPlain };

  // 40 x 30, white, with a red pixel at the top-left and a blue one at (30, 20).
  static velt::ScopedBitmap MakePicture(Kind kind) {
    velt::ScopedCreateDC dc = velt::CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    // A negative height makes a top-down section. kPlain instead uses CreateBitmap, which is not a
    // DIB section.
    BITMAPINFO info = ui::Dib32Info(40, kind == kTopDown ? -30 : 30);
    velt::ScopedBitmap bitmap(
        kind == kPlain ? CreateBitmap(40, 30, 1, 32, nullptr)
                       : CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // The bitmap is selected only while drawing, and the old object is restored so it is no longer
    // in the DC when returned.
    HGDIOBJ old = SelectObject(dc.Get(), bitmap.Get());
    RECT all{0, 0, 40, 30};
    FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // GDI coordinates count from the top-left whatever the row order in memory, so all three kinds
    // get red at their visual top-left.
    SetPixel(dc.Get(), 0, 0, RGB(255, 0, 0));
    SetPixel(dc.Get(), 30, 20, RGB(0, 0, 255));
    SelectObject(dc.Get(), old);
    return bitmap;
  }

  static Gdiplus::Color PixelOf(const std::wstring& path, int x, int y, SIZE* size) {
    Gdiplus::Bitmap picture(path.c_str());
    size->cx = picture.GetWidth();
    size->cy = picture.GetHeight();
    Gdiplus::Color color;
    picture.GetPixel(x, y, &color);
    return color;
  }

  // The inline static keeps the startup token between SetUpTestSuite and TearDownTestSuite.
  static inline ULONG_PTR token_ = 0;
  test_util::ScopedTempDir dir_{L"uikit_save_"};
};

TEST_F(SaveBitmapTest, SectionsAndOtherBitmapsKeepTheirRowOrder) {
  for (Kind kind : {kBottomUp, kTopDown, kPlain}) {
    velt::ScopedBitmap picture = MakePicture(kind);
    // Files are named by the enum value, 0 to 2.
    const std::wstring path = dir_.path() + std::to_wstring(kind) + L".png";
    ASSERT_TRUE(SaveBitmapAsPng(picture.Get(), path)) << kind;
    SIZE size;
    // A flipped save would put the white bottom row at (0, 0), so red there proves the row order
    // was kept.
    const Gdiplus::Color corner = PixelOf(path, 0, 0, &size);
    EXPECT_EQ(40, size.cx);
    EXPECT_EQ(30, size.cy);
    EXPECT_EQ(255, corner.GetR()) << kind;
    EXPECT_EQ(0, corner.GetB()) << kind;
  }
}

TEST_F(SaveBitmapTest, APartIsCutToThePicture) {
  for (Kind kind : {kBottomUp, kTopDown, kPlain}) {
    velt::ScopedBitmap picture = MakePicture(kind);
    const std::wstring path = dir_.path() + L"part.png";
    // Clipped to the 40 x 30 picture, the part is 30..40 by 20..30, which is 10 x 10 and starts on
    // the blue pixel.
    const RECT part{30, 20, 60, 45};  // reaches past the right and bottom edges
    ASSERT_TRUE(SaveBitmapAsPng(picture.Get(), path, &part));
    SIZE size;
    const Gdiplus::Color corner = PixelOf(path, 0, 0, &size);
    EXPECT_EQ(10, size.cx);
    EXPECT_EQ(10, size.cy);
    EXPECT_EQ(255, corner.GetB()) << kind;
    EXPECT_EQ(0, corner.GetR()) << kind;
    // This part lies wholly outside the picture, so nothing is left to save and the call must
    // fail.
    const RECT outside{50, 50, 60, 60};
    EXPECT_FALSE(SaveBitmapAsPng(picture.Get(), path + L"2.png", &outside));
  }
}

TEST_F(SaveBitmapTest, TheExtensionChoosesTheEncoderAndAnUnknownOneWritesNothing) {
  velt::ScopedBitmap picture = MakePicture(kBottomUp);
  struct Case {
    const wchar_t* name;
    bool written;
    const char* magic;
  } cases[] = {
      {L"a.png", true, "\x89PNG"}, {L"b.PNG", true, "\x89PNG"}, {L"c.bmp", true, "BM"},
      {L"d.jpg", true, "\xFF\xD8"}, {L"e.xyz", false, ""},      {L"noext", false, ""},
  };
  for (const Case& c : cases) {
    const std::wstring path = dir_.path() + c.name;
    EXPECT_EQ(c.written, SaveBitmapAsPng(picture.Get(), path)) << c.magic;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    EXPECT_EQ(c.written, file != INVALID_HANDLE_VALUE);
    if (file == INVALID_HANDLE_VALUE)
      continue;
    char head[4] = {};
    DWORD read = 0;
    // The first four bytes are read, but only strlen(magic) of them are compared.
    ReadFile(file, head, 4, &read, nullptr);
    CloseHandle(file);
    EXPECT_EQ(0, memcmp(head, c.magic, strlen(c.magic)));
  }
}

}  // namespace
