/*
 * Checks the Gaussian blur on both its plain and vector paths, with the boolean first argument
 * choosing the path; the parameterised suite runs each check once per path. A uniform picture must
 * keep its colour levels and its fourth channel untouched. A hard edge must be smoothed
 * symmetrically. On random data the two paths must agree within one level, pictures that are too
 * small must be left as they are, and sigmas below 0.5 must be clamped in the coefficients. Blurs
 * run in place here, with the source and the destination in the same buffer and the stride equal
 * to four bytes per pixel. The SSE level query and its testing override are checked last.
 */
#include "uikit/gaussian_blur.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "uikit/pixel_test_util.h"
#include "uikit/sse_level.h"

namespace {

using uikit_test::Picture;

class BlurPathTest : public ::testing::TestWithParam<bool> {};

TEST_P(BlurPathTest, UniformPictureStaysWithinTruncationAndAlphaIsKept) {
  // Sigmas range from below the 0.5 floor to large; every one must leave a flat picture flat.
  for (float sigma : {0.2f, 1.0f, 5.0f, 10.0f}) {
    Picture p(37, 23);
    p.Fill([](int x, int, uint8_t* px) {
      // One colour channel sits at 255 so that overflow shows up. The fourth channel varies with
      // x, so any blurring of it would show.
      px[0] = 90; px[1] = 180; px[2] = 255; px[3] = uint8_t(x);
    });
    GaussianBlur(GetParam(), p.w, p.h, p.w * 4, sigma, p.bytes.data(), p.bytes.data());
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        const uint8_t* px = p.At(x, y);
        ASSERT_NEAR(90, px[0], 1) << sigma;
        ASSERT_NEAR(180, px[1], 1) << sigma;
        // 255 may come out one lower through truncation, but a wrap past 255 would give a value
        // near zero.
        ASSERT_LE(254, px[2]) << "a white-ish channel must not wrap to black";
        ASSERT_EQ(uint8_t(x), px[3]);
      }
  }
}

TEST_P(BlurPathTest, AnEdgeIsSmoothedSymmetrically) {
  Picture src(40, 21);
  // The left half is 0 and the right half 200 in the first three channels. The edge lies between x
  // = 19 and x = 20.
  src.Fill([](int x, int, uint8_t* px) { px[0] = px[1] = px[2] = x < 20 ? 0 : 200; });
  Picture dst(40, 21);
  GaussianBlur(GetParam(), src.w, src.h, src.w * 4, 3.0f, src.bytes.data(), dst.bytes.data());
  // Far from the edge nothing changes; next to it the values climb steadily.
  EXPECT_LE(dst.At(1, 10)[0], 1);
  EXPECT_GE(dst.At(38, 10)[0], 198);
  // Values must not decrease anywhere from x = 14 to x = 26.
  for (int x = 14; x < 26; ++x)
    EXPECT_LE(dst.At(x, 10)[0], dst.At(x + 1, 10)[0]) << x;
  EXPECT_GT(dst.At(19, 10)[0], 30);
  EXPECT_LT(dst.At(20, 10)[0], 170);
  // The two pixels beside the edge mirror each other about 100, so they sum to about 200, for
  // example 60 and 140.
  EXPECT_NEAR(200, dst.At(19, 10)[0] + dst.At(20, 10)[0], 3);
}

INSTANTIATE_TEST_SUITE_P(PlainAndVector, BlurPathTest, ::testing::Values(false, true));

TEST(GaussianBlurTest, PlainAndVectorAgree) {
  Picture src(64, 48);
  // A fixed seed gives the same random picture on every run.
  srand(7);
  src.Fill([](int, int, uint8_t* px) {
    for (int c = 0; c < 4; ++c) px[c] = uint8_t(rand() & 0xFF);
  });
  Picture plain = src, vector = src;
  GaussianBlur(false, src.w, src.h, src.w * 4, 4.0f, src.bytes.data(), plain.bytes.data());
  GaussianBlur(true, src.w, src.h, src.w * 4, 4.0f, src.bytes.data(), vector.bytes.data());
  // Every byte may differ by at most one between the two paths.
  for (size_t i = 0; i < plain.bytes.size(); ++i)
    ASSERT_NEAR(plain.bytes[i], vector.bytes[i], 1) << i;
}

TEST(GaussianBlurTest, TooSmallPicturesAreLeftAlone) {
  // Each size has a side of three pixels or fewer; such a picture must come back unchanged, byte
  // for byte.
  struct Size { int w, h; } sizes[] = {{5, 3}, {1, 40}, {40, 1}, {3, 5}};
  for (const Size& s : sizes) {
    Picture p(s.w, s.h);
    p.Fill([](int x, int y, uint8_t* px) { px[0] = uint8_t(x * 50); px[1] = uint8_t(y * 30); });
    const auto before = p.bytes;
    GaussianBlur(false, p.w, p.h, p.w * 4, 3, p.bytes.data(), p.bytes.data());
    EXPECT_EQ(before, p.bytes) << s.w << "x" << s.h;
  }
}

TEST(GaussianBlurTest, SigmaBelowHalfCountsAsHalf) {
  const GaussCoefficients a = MakeGaussCoefficients(0.2f);
  const GaussCoefficients b = MakeGaussCoefficients(0.5f);
  // Sigma 0.2 must yield exactly the coefficients of 0.5, compared as raw bytes. The gain (a0 + a1
  // + a2 + a3) / (1 + b1 + b2) must then be 1.
  EXPECT_EQ(0, memcmp(&a, &b, sizeof(a)));
  // Unit gain: a uniform picture keeps its level.
  EXPECT_NEAR(1.0f, (b.a0 + b.a1 + b.a2 + b.a3) / (1 + b.b1 + b.b2), 1e-5f);
}

TEST(SseLevelTest, ReportsSse2HereAndCanBeOverridden) {
  EXPECT_GE(GetSseLevel(), 2);  // every x86_64 processor has it
  // The override forces a level; -1 goes back to the processor's detected level.
  testing_hooks::OverrideSseLevel(1);
  EXPECT_EQ(1, GetSseLevel());
  testing_hooks::OverrideSseLevel(-1);
  EXPECT_GE(GetSseLevel(), 2);
}

}  // namespace
