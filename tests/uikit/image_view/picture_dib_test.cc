// The scaled picture held as a DIB: blended onto a surface with its alpha, or copied when
// opaque, offsets into it, and parts that reach past it cut rather than dropped.
#include "uikit/image_view/picture_dib.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/win/scoped_hdc.h"
#include "base/win/scoped_select_object.h"
#include "ui/utils/dib_info.h"

namespace {

using image_view::PictureDib;

class PictureDibTest : public ::testing::Test {
 protected:
  // A 4 x 2 picture: opaque red on the left half, half-transparent blue on the right.
  static std::unique_ptr<Gdiplus::Bitmap> Picture() {
    // The 32bppARGB format keeps the alpha byte, so columns 0-1 hold 0xFFFF0000 and columns 2-3
    // hold 0x800000FF.
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(4, 2, PixelFormat32bppARGB);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x)
        bitmap->SetPixel(x, y, Gdiplus::Color(x < 2 ? 0xFFFF0000 : 0x800000FF));
    return bitmap;
  }

  // Draws onto an opaque white 8 x 4 surface and returns its pixels (0xAARRGGBB, top-down).
  static std::vector<uint32_t> DrawOnWhite(const PictureDib& dib, int x, int y, int width, int height,
                                           int source_x, int source_y) {
    // The target is a top-down 8 x 4 DIB section, because a negative height means top-down, so
    // column c of row r is pixels[r * 8 + c].
    velt::ScopedCreateDC dc = velt::CreateCompatibleDC(nullptr);
    BITMAPINFO info = ui::Dib32Info(8, -4);
    void* bits = nullptr;
    velt::ScopedBitmap surface(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Prefilling with white gives blending a known backdrop and makes untouched pixels read
    // 0xFFFFFFFF.
    std::vector<uint32_t> pixels(32, 0xFFFFFFFF);
    memcpy(bits, pixels.data(), pixels.size() * 4);
    {
      velt::ScopedSelectObject select(dc.Get(), surface.Get());
      dib.Draw(dc.Get(), x, y, width, height, source_x, source_y);
      // GDI may batch drawing calls, so they are flushed before the section's memory is read back
      // directly.
      GdiFlush();
    }
    memcpy(pixels.data(), bits, pixels.size() * 4);
    return pixels;
  }
};

TEST_F(PictureDibTest, BlendsWithItsAlphaAtTheOffsetAsked) {
  auto picture = Picture();
  // This picture has transparent pixels and is passed false; the 24-bit test below passes true.
  const PictureDib dib(picture.get(), false);
  ASSERT_TRUE(dib.IsValid());
  EXPECT_EQ(4, dib.width());
  EXPECT_EQ(2, dib.height());
  // The part is 3 x 2 at (1, 1), taken from picture column 1, row 0. Destination column 1 gets red
  // picture column 1, column 2 gets half-blue column 2, and rows 1-2 get picture rows 0-1.
  const std::vector<uint32_t> pixels = DrawOnWhite(dib, 1, 1, 3, 2, 1, 0);
  EXPECT_EQ(0xFFFFFFFFu, pixels[0 * 8 + 1]) << "above the part: untouched";
  EXPECT_EQ(0xFFFF0000u, pixels[1 * 8 + 1]) << "the picture's second column, opaque red";
  EXPECT_EQ(0xFFFF0000u, pixels[2 * 8 + 1]);
  // Blue at alpha 0x80 over white leaves red at about 255 * (255 - 128) / 255 = 127 and blue at
  // 255, hence the tolerance of 2.
  const uint32_t blended = pixels[1 * 8 + 2];  // half blue over white
  EXPECT_EQ(0xFFu, blended >> 24);
  EXPECT_NEAR(0x7F, (blended >> 16) & 0xFF, 2);
  EXPECT_EQ(0xFFu, blended & 0xFF);
  // The part covers destination columns 1 to 3, so column 4 is just outside it.
  EXPECT_EQ(0xFFFFFFFFu, pixels[1 * 8 + 4]) << "right of the part: untouched";
}

TEST_F(PictureDibTest, APartReachingPastThePictureIsCut) {
  auto picture = Picture();
  const PictureDib dib(picture.get(), false);
  // A 6 x 3 part is asked from a 4 x 2 picture, so columns 4-5 and row 2 must stay white.
  const std::vector<uint32_t> pixels = DrawOnWhite(dib, 0, 0, 6, 3, 0, 0);
  EXPECT_EQ(0xFFFF0000u, pixels[0]);
  EXPECT_EQ(0xFFFF0000u, pixels[1 * 8 + 1]);
  EXPECT_EQ(0xFFFFFFFFu, pixels[0 * 8 + 4]) << "past the picture's width";
  EXPECT_EQ(0xFFFFFFFFu, pixels[2 * 8 + 0]) << "past its height";
}

TEST_F(PictureDibTest, AnOpaquePictureIsCopiedWithItsFullAlpha) {
  // The 24-bit format stores no alpha byte, yet the drawn pixels are expected to come out with
  // alpha 0xFF.
  auto picture = std::make_unique<Gdiplus::Bitmap>(2, 2, PixelFormat24bppRGB);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      picture->SetPixel(x, y, Gdiplus::Color(0xFF102030));
  const PictureDib dib(picture.get(), true);
  // The 4 x 4 part at (3, 1) meets a 2 x 2 picture, so only columns 3-4 and rows 1-2 change.
  const std::vector<uint32_t> pixels = DrawOnWhite(dib, 3, 1, 4, 4, 0, 0);
  EXPECT_EQ(0xFF102030u, pixels[1 * 8 + 3]);
  EXPECT_EQ(0xFF102030u, pixels[2 * 8 + 4]);
  EXPECT_EQ(0xFFFFFFFFu, pixels[1 * 8 + 5]) << "cut at the picture's width";
}

// Only the three formats with neither an alpha channel nor a palette are expected to be opaque;
// premultiplied, 64-bit and indexed formats are not.
TEST(PictureDibFormatTest, OnlyFormatsWithoutAlphaOrPaletteAreOpaque) {
  const struct {
    Gdiplus::PixelFormat format;
    bool opaque;
  } cases[] = {
      {PixelFormat24bppRGB, true},       {PixelFormat32bppRGB, true},
      {PixelFormat16bppRGB565, true},    {PixelFormat32bppARGB, false},
      {PixelFormat32bppPARGB, false},    {PixelFormat8bppIndexed, false},
      {PixelFormat1bppIndexed, false},   {PixelFormat64bppARGB, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.opaque, image_view::IsOpaqueFormat(c.format)) << std::hex << c.format;
}

}  // namespace
