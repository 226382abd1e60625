// The viewer's arithmetic: fitting, the window for a picture, pan limits, zoom steps and their
// percentages, the EXIF turns and the local file names of downloads.
#include "uikit/image_view/image_geometry.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <vector>

#include "uikit/image_view/image_file_name.h"
#include "uikit/image_view/image_orientation.h"

namespace {

using namespace image_view;

TEST(ImageGeometryTest, FitScaleLetsTheLargerOverflowDecide) {
  const struct {
    int vw, vh, iw, ih;
    float scale;
  } cases[] = {
      {800, 600, 400, 300, 1.0f},     // fits both ways
      {800, 600, 800, 600, 1.0f},     // exactly
      {1000, 500, 4000, 1000, 0.25f}, // width overflows by more
      {1000, 500, 1200, 2000, 0.25f}, // height overflows by more
      {100, 100, 200, 200, 0.5f},     // a tie: the height decides
      {10, 10, 100000, 100, 0.1f},    // never below 0.1
  };
  // The smaller of the two view-to-picture ratios wins, a picture that fits stays at 1, and the
  // result never drops below 0.1. For example, a 1000x500 view and a 4000x1000 picture give
  // 1000/4000 = 0.25 and 500/1000 = 0.5, so 0.25.
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(c.scale, CalcFitScale(c.vw, c.vh, c.iw, c.ih)) << c.iw << "x" << c.ih;
}

TEST(ImageGeometryTest, WindowSizeForAPictureOnAWorkArea) {
  const struct {
    int iw, ih, work_w, work_h;
    bool maximised;
    int width, height, border;
  } cases[] = {
      {400, 300, 1920, 1040, false, 400, 300, 24},    // small: actual size
      {4000, 1000, 2024, 1024, false, 2000, 500, 24}, // the width decides: 0.5
      {4000, 1000, 2000, 1000, true, 2000, 500, 0},   // maximised: no border
      {1000, 3000, 1024, 1024, false, 333, 1000, 24}, // tall: the height decides
      {1000, 1001, 1024, 1024, false, 999, 1000, 24}, // 1000 / 1001 * 1001 is just below 1000
      {1000, 1007, 1024, 1024, false, 993, 1000, 24},
      {0, 0, 1024, 768, false, 0, 0, 24},             // nothing loaded
  };
  // For 4000x1000 on a 2024x1024 work area, the 24-pixel border leaves 2000x1000, and 2000/4000 =
  // 0.5 gives 2000x500. When maximised there is no border, so 2000x1000 gives the same size. For
  // 1000x1001 the height comes out 1000 even though the float product falls just short, while the
  // width is 999.
  for (const auto& c : cases) {
    const ImageWindowSize size = CalcImageWindowSize(c.iw, c.ih, c.work_w, c.work_h, c.maximised);
    EXPECT_EQ(c.width, size.width) << c.iw << "x" << c.ih;
    EXPECT_EQ(c.height, size.height) << c.iw << "x" << c.ih;
    EXPECT_EQ(c.border, size.border);
  }
}

TEST(ImageGeometryTest, OffsetNeverShowsAnEdgeInsideTheView) {
  const struct {
    int offset, view, image, clamped;
  } cases[] = {
      {50, 400, 300, 0},    // smaller picture: centred, no pan
      {50, 400, 400, 0},
      {50, 400, 600, 50},   // inside the range -100 .. 100
      {500, 400, 600, 100},
      {-500, 400, 600, -100},
      {9, 400, 419, 9},     // half of -19 is -9 (toward zero)
      {10, 400, 419, 9},
  };
  // Offsets are kept within plus or minus half the excess of the picture over the view: a 600
  // picture in a 400 view allows -100 to 100. A picture no larger than the view gets 0.
  for (auto c : cases) {
    ClampOffset(&c.offset, c.view, c.image);
    EXPECT_EQ(c.clamped, c.offset) << c.view << " " << c.image;
  }
}

// Steps from a fitted scale; the percentages are what the zoom box shows.
std::vector<int> Steps(double scale, bool out, int count, bool* round_percent) {
  // Applies ZoomScale |count| times from |scale| and records the percentage shown after each step.
  // ZoomScale updates |round_percent|, and ScalePercent follows it.
  std::vector<int> shown;
  for (int i = 0; i < count; ++i) {
    scale = ZoomScale(scale, out, round_percent);
    shown.push_back(ScalePercent(scale, *round_percent));
  }
  return shown;
}

TEST(ImageGeometryTest, ZoomInShowsTheDocumentedStepsAndSnapsToActualSize) {
  bool round_percent = false;
  // Before any step, 0.55 shows as 55 without rounding.
  EXPECT_EQ(55, ScalePercent(0.55f, false));
  const std::vector<int> in = Steps(0.55f, false, 7, &round_percent);
  // From 55 the steps add ten: 65 to 95. The next step snaps to 100 instead of 105, then 110 and
  // 120, and by the end round_percent is set.
  EXPECT_EQ((std::vector<int>{65, 75, 85, 95, 100, 110, 120}), in);
  EXPECT_TRUE(round_percent);
}

TEST(ImageGeometryTest, ZoomStopsAtItsLimits) {
  bool round_percent = false;
  // Starting from 4.75, ten steps in would pass the limit but stop at kMaxScale, which shows as
  // 500.
  double scale = 4.75;
  for (int i = 0; i < 10; ++i)
    scale = ZoomScale(scale, false, &round_percent);
  EXPECT_DOUBLE_EQ(kMaxScale, scale);
  EXPECT_EQ(500, ScalePercent(scale, round_percent));

  round_percent = false;
  scale = 0.35;
  // Out from 35: 25, 15, then the floor of 10, where a further step stays.
  const std::vector<int> out = Steps(scale, true, 4, &round_percent);
  EXPECT_EQ((std::vector<int>{25, 15, 10, 10}), out);  // the last step only rounds
  EXPECT_TRUE(round_percent);
}

TEST(ImageGeometryTest, PercentIsTruncatedOrRoundedToTens) {
  const struct {
    double scale;
    bool round;
    int percent;
  } cases[] = {
      {0.65f, false, 65}, {0.95f, false, 95}, {0.555, false, 55}, {1.0, true, 100},
      {1.1f, true, 110},  {1.15, true, 120},  {1.14, true, 110},  {0.1f, true, 10},
  };
  // Without rounding, 0.555 shows as 55, not 56. With rounding the value goes to tens: 1.14 gives
  // 110 while 1.15 gives 120.
  for (const auto& c : cases)
    EXPECT_EQ(c.percent, ScalePercent(c.scale, c.round)) << c.scale;
}

TEST(ImageGeometryTest, ExifOrientationTurnsAndMirrors) {
  const struct {
    int orientation;
    Gdiplus::RotateFlipType turn;
  } cases[] = {
      {1, Gdiplus::RotateNoneFlipNone}, {2, Gdiplus::RotateNoneFlipX},
      {3, Gdiplus::Rotate180FlipNone},  {4, Gdiplus::Rotate180FlipX},
      {5, Gdiplus::Rotate90FlipX},      {6, Gdiplus::Rotate90FlipNone},
      {7, Gdiplus::Rotate270FlipX},     {8, Gdiplus::Rotate270FlipNone},
      {0, Gdiplus::RotateNoneFlipNone}, {9, Gdiplus::RotateNoneFlipNone},
  };
  // EXIF orientations 1 to 8 each map to one GDI+ turn. Values outside that range, here 0 and 9,
  // leave the picture as it is.
  for (const auto& c : cases)
    EXPECT_EQ(c.turn, RotateFlipForOrientation(c.orientation)) << c.orientation;
}

// True when the first 32 characters are hexadecimal digits; an extension, if any, follows from
// index 32.
bool IsHashName(const std::wstring& name) {
  if (name.size() < 32)
    return false;
  for (int i = 0; i < 32; ++i)
    if (!std::iswxdigit(name[i]))
      return false;
  return true;
}

TEST(ImageFileNameTest, IsAHashWithACheckedExtension) {
  const struct {
    const char* url;
    const wchar_t* extension;
  } cases[] = {
      {"https://img.example.com/a/photo.JPG?x=1", L".jpg"},
      {"https://img.example.com/a/anim.gif#top", L".gif"},
      {"https://img.example.com/a/b.png", L".png"},
      {"https://img.example.com/..\\..\\evil.exe", L""},
      {"https://img.example.com/a/page.php?f=x.png", L""},
      {"https://img.example.com", L""},
      {"https://img.example.com/dir.png/file", L""},
  };
  // Every name is a 32-digit hash followed either by the extension of the URL path's last segment,
  // lowercased and without query or fragment, or by nothing. A backslashed path, a picture name
  // that appears only in the query, a bare host and an extension on a directory all give nothing.
  // No name may contain characters barred from Windows file names.
  for (const auto& c : cases) {
    const std::wstring name = ImageFileNameForUrl(c.url);
    EXPECT_TRUE(IsHashName(name)) << c.url;
    EXPECT_EQ(std::wstring(c.extension), name.substr(32)) << c.url;
    EXPECT_EQ(std::wstring::npos, name.find_first_of(L"\\/:?*\"<>|")) << c.url;
  }
  // The name depends only on the URL: it is the same for the same address and different for
  // another.
  EXPECT_EQ(ImageFileNameForUrl("https://a/x.png"), ImageFileNameForUrl("https://a/x.png"));
  EXPECT_NE(ImageFileNameForUrl("https://a/x.png"), ImageFileNameForUrl("https://a/y.png"));
}

}  // namespace
