/*
 * Tests the image-string parser, the number-list reader, the decoding of PNG and GIF files into
 * frame bitmaps, and the shared image cache kept by GlobalResources. The cache hands out shared
 * pointers whose deleter removes the entry for the record's path when the last holder lets go.
 * Several tests therefore release pointers and then look the entry up again. A fixture starts GDI+
 * and gives each test a temporary directory for the files it writes.
 */
#include "ui/core/image.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ui/core/global_resources.h"
#include "ui/utils/ui_string_util.h"
#include "ui_test_util.h"

namespace {

using ui::GlobalResources;
using ui::Image;
using ui::ImageInfo;

// One parse expectation: the raw text, plus the file, rectangles, fade and tiling flags it should
// produce.
struct StringCase {
  const wchar_t* text;
  const wchar_t* file;
  RECT dest;
  RECT source;
  RECT corner;
  int fade;
  bool xtiled;
  bool ytiled;
};

// Values a parse leaves untouched: dest and source start at all -1, and corner starts at all zero.
constexpr RECT kUnset = {-1, -1, -1, -1};
constexpr RECT kZero = {0, 0, 0, 0};

class ImageStringTest : public testing::TestWithParam<StringCase> {};

TEST_P(ImageStringTest, Parses) {
  const StringCase& c = GetParam();
  Image image;
  image.SetImageString(c.text);
  EXPECT_EQ(c.text, image.image_string);
  EXPECT_EQ(c.file, image.file);
  auto same = [](const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  EXPECT_TRUE(same(c.dest, image.dest));
  EXPECT_TRUE(same(c.source, image.source));
  EXPECT_TRUE(same(c.corner, image.corner));
  EXPECT_EQ(c.fade, image.fade);
  EXPECT_EQ(c.xtiled, image.xtiled);
  EXPECT_EQ(c.ytiled, image.ytiled);
}

// The cases show the following. A bare name is taken as the file. Keys are read as name='value',
// with blanks allowed around the equals sign. A dest with two numbers fills left and top and
// zeroes the rest. An unterminated quote or a tab separator drops that key. res is accepted like
// file. Unknown keys are skipped without stopping the parse. Tiling turns on only with lower-case
// true.
INSTANTIATE_TEST_SUITE_P(
    Table, ImageStringTest,
    testing::Values(
        StringCase{L"bk.png", L"bk.png", kUnset, kUnset, kZero, 255, false, false},
        StringCase{L"file='a.png' dest='0,0,10,10'", L"a.png", {0, 0, 10, 10}, kUnset, kZero,
                   255, false, false},
        StringCase{L"file='a.png'\tdest='0,0,10,10'", L"a.png", kUnset, kUnset, kZero, 255,
                   false, false},
        StringCase{L"file='a.png' fade='300'", L"a.png", kUnset, kUnset, kZero, 44, false,
                   false},
        StringCase{L"file='a.png' xtiled='TRUE'", L"a.png", kUnset, kUnset, kZero, 255, false,
                   false},
        StringCase{L"file='a.png' xtiled='true' ytiled='true'", L"a.png", kUnset, kUnset, kZero,
                   255, true, true},
        StringCase{L"file=''", L"file=''", kUnset, kUnset, kZero, 255, false, false},
        StringCase{L"res='r.png' source='1,2,3,4' corner='30,30,30,30'", L"r.png", kUnset,
                   {1, 2, 3, 4}, {30, 30, 30, 30}, 255, false, false},
        StringCase{L"file='a b.png' dest='5,6' fade='7'", L"a b.png", {5, 6, 0, 0}, kUnset, kZero,
                   7, false, false},
        StringCase{L"file='a.png' dest='1,2,3,4", L"a.png", kUnset, kUnset, kZero, 255, false,
                   false},
        StringCase{L"  file = 'spaced.png'", L"spaced.png", kUnset, kUnset, kZero, 255, false,
                   false},
        StringCase{L"file='a.png' unknown='x' fade='9'", L"a.png", kUnset, kUnset, kZero, 9,
                   false, false}));

TEST(ImageStringTest, ModifyStringKeepsOtherKeys) {
  Image image;
  image.SetImageString(L"file='a.png' fade='100' corner='1,1,1,1'");
  // Parse applies only the keys it is given, so file and corner keep the values set before it.
  image.Parse(L"fade='200'");
  EXPECT_EQ(L"a.png", image.file);
  EXPECT_EQ(200, image.fade);
  EXPECT_EQ(1, image.corner.left);
}

TEST(NumberListTest, StopsAtEndOfText) {
  // Characters after the terminating zero must never be read as numbers.
  const wchar_t buffer[] = L"7\0" L"9,9,9";
  int values[4] = {-5, -5, -5, -5};
  // The text ends at the embedded terminator, so only 7 is read. The remaining three slots are set
  // to 0 rather than left at -5.
  ui::ReadNumberList(buffer, values, 4);
  EXPECT_EQ(7, values[0]);
  EXPECT_EQ(0, values[1]);
  EXPECT_EQ(0, values[2]);
  EXPECT_EQ(0, values[3]);

  // At most the given count of numbers is read, so the fifth value is ignored.
  ui::ReadNumberList(L"1,2,3,4,5", values, 4);
  EXPECT_EQ(4, values[3]);
  ui::ReadNumberList(L"", values, 2);
  EXPECT_EQ(0, values[0]);
  // A trailing comma yields no further number, and the second slot becomes 0.
  ui::ReadNumberList(L"3,", values, 2);
  EXPECT_EQ(3, values[0]);
  EXPECT_EQ(0, values[1]);
}

class ImageDecodeTest : public testing::Test {
 protected:
  std::wstring MakePng(const std::wstring& name, bool translucent) {
    const std::wstring path = dir_.File(name);
    // A 4 by 3 picture in one colour. With |translucent|, only the top-left pixel has alpha 0x80,
    // which is enough to mark the image as having alpha.
    EXPECT_TRUE(ui_test::SavePng(path, 4, 3, [translucent](int x, int y) -> Gdiplus::ARGB {
      const Gdiplus::ARGB alpha = translucent && x == 0 && y == 0 ? 0x80u : 0xFFu;
      return (alpha << 24) | 0x00204060u;
    }));
    return path;
  }

  ui_test::GdiplusScope gdiplus_;
  ui_test::TempDir dir_;
};

TEST_F(ImageDecodeTest, TranslucentPng) {
  std::unique_ptr<ImageInfo> info = ImageInfo::LoadFromFile(MakePng(L"t.png", true));
  ASSERT_TRUE(info);
  EXPECT_EQ(4, info->width);
  EXPECT_EQ(3, info->height);
  EXPECT_EQ(1, info->GetFrameCount());
  EXPECT_TRUE(info->frame_delays.empty());
  EXPECT_TRUE(info->alpha);
}

TEST_F(ImageDecodeTest, OpaqueThirtyTwoBitPngHasNoAlpha) {
  std::unique_ptr<ImageInfo> info = ImageInfo::LoadFromFile(MakePng(L"o.png", false));
  ASSERT_TRUE(info);
  // Every pixel has full alpha, so the 32-bit file is reported without alpha.
  EXPECT_FALSE(info->alpha);
  BITMAP bitmap = {};
  ASSERT_EQ(static_cast<int>(sizeof(bitmap)), ::GetObjectW(info->GetFrame(0), sizeof(bitmap), &bitmap));
  EXPECT_EQ(4, bitmap.bmWidth);
}

TEST_F(ImageDecodeTest, MultiFrameGif) {
  const std::wstring path = dir_.File(L"anim.gif");
  // The checks below read back a width of 3, 12 frames and a delay of 7 on each frame.
  ASSERT_TRUE(ui_test::WriteBytes(path, ui_test::MakeGif(3, 2, 12, 7)));
  std::unique_ptr<ImageInfo> info = ImageInfo::LoadFromFile(path);
  ASSERT_TRUE(info);
  EXPECT_EQ(12, info->GetFrameCount());
  ASSERT_EQ(12u, info->frame_delays.size());
  EXPECT_EQ(7u, info->frame_delays[11]);
  // GIF delays are in hundredths of a second, so 7 becomes 70 ms. An index past the last frame
  // gives 0.
  EXPECT_EQ(70, info->GetFrameDelayMs(0));
  EXPECT_EQ(0, info->GetFrameDelayMs(12));
  EXPECT_EQ(3, info->width);
  for (const velt::ScopedBitmap& frame : info->frames)
    EXPECT_NE(nullptr, frame.Get());
}

TEST_F(ImageDecodeTest, DecodesFromMemory) {
  const std::string gif = ui_test::MakeGif(2, 2, 3, 5);
  // The given name is stored as the record's path. Junk bytes and a null buffer both fail.
  std::unique_ptr<ImageInfo> info = ImageInfo::LoadFromMemory(gif.data(), gif.size(), L"x.gif");
  ASSERT_TRUE(info);
  EXPECT_EQ(3, info->GetFrameCount());
  EXPECT_EQ(L"x.gif", info->path);
  EXPECT_FALSE(ImageInfo::LoadFromMemory("junk", 4, L"junk.png"));
  EXPECT_FALSE(ImageInfo::LoadFromMemory(nullptr, 0, L"none.png"));
}

TEST_F(ImageDecodeTest, UndecodableFiles) {
  EXPECT_FALSE(ImageInfo::LoadFromFile(dir_.File(L"missing.png")));
  const std::wstring junk = dir_.File(L"junk.png");
  ASSERT_TRUE(ui_test::WriteBytes(junk, "not an image at all"));
  EXPECT_FALSE(ImageInfo::LoadFromFile(junk));
  // A failed decode leaves nothing in the cache.
  EXPECT_FALSE(GlobalResources::GetImage(junk));
  EXPECT_FALSE(GlobalResources::FindCachedImage(junk));
}

TEST_F(ImageDecodeTest, CacheSharesAndReleases) {
  const std::wstring path = MakePng(L"shared.png", false);
  std::wstring slashed = path;
  // The same file spelled with forward slashes, used to check that lookups normalise the path.
  for (wchar_t& ch : slashed) {
    if (ch == L'\\')
      ch = L'/';
  }
  const size_t before = GlobalResources::GetImageCacheSize();
  std::shared_ptr<ImageInfo> first = GlobalResources::GetImage(path);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->cached);
  std::shared_ptr<ImageInfo> second = GlobalResources::GetImage(slashed);
  // Both spellings reach one record and add a single cache entry.
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(first.get(), GlobalResources::FindCachedImage(path).get());
  EXPECT_EQ(before + 1, GlobalResources::GetImageCacheSize());

  first.reset();
  // The entry lives while any holder remains and is gone once the last pointer is released.
  EXPECT_TRUE(GlobalResources::FindCachedImage(path));
  second.reset();
  EXPECT_FALSE(GlobalResources::FindCachedImage(path));
  EXPECT_EQ(before, GlobalResources::GetImageCacheSize());

  // Decoded again on the next request.
  std::shared_ptr<ImageInfo> again = GlobalResources::GetImage(path);
  ASSERT_TRUE(again);
  EXPECT_EQ(before + 1, GlobalResources::GetImageCacheSize());
}

TEST_F(ImageDecodeTest, ExpiredEntryIsAMiss) {
  const std::wstring path = MakePng(L"expired.png", false);
  std::shared_ptr<ImageInfo> first = GlobalResources::GetImage(path);
  ASSERT_TRUE(first);
  // Leave the entry behind with a dead picture: its deleter now looks for another path.
  first->path = L"C:\\elsewhere.png";
  first.reset();
  // An entry whose picture is gone counts as a miss. GetImage then decodes anew and stores the new
  // record under the path.
  EXPECT_FALSE(GlobalResources::FindCachedImage(path));
  std::shared_ptr<ImageInfo> again = GlobalResources::GetImage(path);
  ASSERT_TRUE(again);
  EXPECT_EQ(4, again->width);
  EXPECT_EQ(again.get(), GlobalResources::FindCachedImage(path).get());
}

TEST_F(ImageDecodeTest, DeleterErasesOnlyItsOwnEntry) {
  const std::wstring path = MakePng(L"own.png", false);
  std::shared_ptr<ImageInfo> cached = GlobalResources::GetImage(path);
  ASSERT_TRUE(cached);
  // A second record of the same path claiming to be cached (a stale twin) goes away.
  std::unique_ptr<ImageInfo> twin = ImageInfo::LoadFromFile(cached->path);
  ASSERT_TRUE(twin);
  twin->path = cached->path;
  twin->cached = true;
  GlobalResources::MakeSharedImage(std::move(twin)).reset();
  // Releasing the twin must leave the live record's entry in place.
  EXPECT_EQ(cached.get(), GlobalResources::FindCachedImage(path).get());
}

TEST(ImagePathLessTest, Order) {
  ui::ImagePathLess less;
  EXPECT_TRUE(less(L"b.png", L"aa.png"));   // shorter first
  EXPECT_FALSE(less(L"aa.png", L"b.png"));
  // Equal lengths: compared from the last character backwards.
  EXPECT_TRUE(less(L"ba", L"ab"));
  EXPECT_FALSE(less(L"ab", L"ba"));
  // The last characters tie at 'a', so the characters before them decide: 'b' comes before 'c'.
  EXPECT_TRUE(less(L"ba", L"ca"));
  EXPECT_FALSE(less(L"x", L"x"));
}

}  // namespace
