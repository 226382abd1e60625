// The viewer's scaled picture through GDI+: decoded files and bitmaps of the formats a file gives
// (24-bit like every JPEG, 32-bit with alpha), reductions and enlargements.
#include "uikit/image_view/scaled_picture.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/scoped_temp_dir.h"
#include "uikit/save_bitmap.h"

namespace {

using image_view::ScalePicture;

class ScaledPictureTest : public ::testing::Test {
 protected:
  // |width| x |height| of |format|: |left| on the left half, |right| on the right half.
  static std::unique_ptr<Gdiplus::Bitmap> Halves(int width, int height, Gdiplus::PixelFormat format,
                                                 Gdiplus::Color left, Gdiplus::Color right) {
    // Columns x < width / 2 take |left|, so a 40-wide picture has columns 0-19 left and 20-39
    // right.
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, format);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        bitmap->SetPixel(x, y, x < width / 2 ? left : right);
    return bitmap;
  }

  static Gdiplus::ARGB Pixel(Gdiplus::Bitmap* bitmap, int x, int y) {
    Gdiplus::Color color;
    bitmap->GetPixel(x, y, &color);
    // GetValue packs the colour as 0xAARRGGBB, matching the ARGB constants in the cases.
    return color.GetValue();
  }
};

TEST_F(ScaledPictureTest, ReductionsAverageAndComeOutPremultiplied) {
  const struct {
    const char* what;
    Gdiplus::PixelFormat format;
    Gdiplus::ARGB left, right;
  } cases[] = {
      {"24-bit, as a JPEG decodes", PixelFormat24bppRGB, 0xFFFF0000, 0xFF0000FF},
      {"32-bit with alpha", PixelFormat32bppARGB, 0x80FF0000, 0xFF00FF00},
  };
  for (const auto& c : cases) {
    auto source = Halves(40, 20, c.format, Gdiplus::Color(c.left), Gdiplus::Color(c.right));
    // Scaling 40 x 20 down to 4 x 2 maps each output pixel to a 10 x 10 block. The halves split at
    // column 20, which is the boundary of output column 2, so each average is exactly one colour.
    std::unique_ptr<Gdiplus::Bitmap> scaled = ScalePicture(source.get(), 4, 2);
    ASSERT_NE(nullptr, scaled) << c.what;
    EXPECT_EQ(4u, scaled->GetWidth());
    EXPECT_EQ(2u, scaled->GetHeight());
    // The output is 32bppPARGB for both the 24-bit and the 32-bit source.
    EXPECT_EQ(PixelFormat32bppPARGB, scaled->GetPixelFormat()) << c.what;
    for (int y = 0; y < 2; ++y) {
      // The expected half-transparent red is 0x80FF0000 unpremultiplied, so GetPixel must hand
      // back straight values from the premultiplied bitmap.
      EXPECT_EQ(c.left, Pixel(scaled.get(), 0, y)) << c.what;
      EXPECT_EQ(c.left, Pixel(scaled.get(), 1, y)) << c.what;
      EXPECT_EQ(c.right, Pixel(scaled.get(), 2, y)) << c.what;
      EXPECT_EQ(c.right, Pixel(scaled.get(), 3, y)) << c.what;
    }
  }
}

TEST_F(ScaledPictureTest, ADecodedJpegFileShrinks) {
  test_util::ScopedTempDir dir(L"scaled_picture_");
  const std::wstring path = dir.path() + L"flat.jpg";
  {
    // Both halves share one colour, so the saved JPEG is flat and compression error stays within
    // the tolerance of 3 checked below.
    auto flat = Halves(64, 48, PixelFormat24bppRGB, Gdiplus::Color(255, 40, 110, 200),
                       Gdiplus::Color(255, 40, 110, 200));
    CLSID jpeg;
    ASSERT_TRUE(FindImageEncoder(L"image/jpeg", &jpeg));
    ASSERT_EQ(Gdiplus::Ok, flat->Save(path.c_str(), &jpeg, nullptr));
  }
  // The file is decoded as a GDI+ Image rather than a Bitmap, and ScalePicture takes it directly.
  std::unique_ptr<Gdiplus::Image> decoded(Gdiplus::Image::FromFile(path.c_str()));
  ASSERT_EQ(Gdiplus::Ok, decoded->GetLastStatus());
  std::unique_ptr<Gdiplus::Bitmap> scaled = ScalePicture(decoded.get(), 16, 12);
  ASSERT_NE(nullptr, scaled);
  Gdiplus::Color color;
  // (8, 6) is the centre of the 16 x 12 result, away from any edge effects.
  scaled->GetPixel(8, 6, &color);
  EXPECT_EQ(255, color.GetA());
  EXPECT_NEAR(40, color.GetR(), 3);
  EXPECT_NEAR(110, color.GetG(), 3);
  EXPECT_NEAR(200, color.GetB(), 3);
}

TEST_F(ScaledPictureTest, EnlargementsKeepTheColoursOpaqueToTheEdges) {
  auto source = Halves(4, 2, PixelFormat24bppRGB, Gdiplus::Color(0xFFFF0000), Gdiplus::Color(0xFF0000FF));
  // The 4 x 2 source is enlarged tenfold, so source column 0 spans output columns 0-9, and so on.
  std::unique_ptr<Gdiplus::Bitmap> scaled = ScalePicture(source.get(), 40, 20);
  ASSERT_NE(nullptr, scaled);
  EXPECT_EQ(40u, scaled->GetWidth());
  EXPECT_EQ(20u, scaled->GetHeight());
  // Column 5 lies well inside the red half and column 34 well inside the blue half.
  EXPECT_EQ(0xFFFF0000u, Pixel(scaled.get(), 5, 10));
  EXPECT_EQ(0xFF0000FFu, Pixel(scaled.get(), 34, 10));
  // The last row and column: GDI+'s default wrap fades them to transparent.
  EXPECT_EQ(0xFF0000FFu, Pixel(scaled.get(), 39, 19));
  // The bottom-left corner must also keep full alpha.
  EXPECT_EQ(0xFFFF0000u, Pixel(scaled.get(), 0, 19));
}

}  // namespace
