#include "app/utils/clipboard_util.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <objidl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <gdiplus.h>

#include <string>
#include <thread>

#include "app_test_util.h"
#include "picture_test_util.h"
#include "base/file/file_util.h"

namespace {

using app_test::ClipboardText;
using app_test::WritePng;

const auto* const g_gdiplus_environment =
    ::testing::AddGlobalTestEnvironment(new app_test::GdiplusEnvironment);

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { SetClipboardText(L"before"); }
  app_test::ScopedTempDir dir_;
};

TEST_F(ClipboardTest, TextRoundTrip) {
  const std::wstring text = L"Tessaly \u5BA2\u670D \u00E9\u00DF \U0001F600 line\r\nend";
  EXPECT_TRUE(SetClipboardText(text));
  EXPECT_EQ(text, ClipboardText());
  EXPECT_TRUE(SetClipboardText(L""));
  EXPECT_EQ(L"", ClipboardText());
}

TEST_F(ClipboardTest, ImageFileGoesOnAsBitmapAndWideFileDrop) {
  // A name outside every ANSI code page: the file list must carry it intact.
  const std::wstring path = dir_.path() + L"\\\u622A\u56FE_\u0416_\u00E9.png";
  WritePng(path);
  ASSERT_TRUE(CopyImageFileToClipboard(path));

  ASSERT_TRUE(::OpenClipboard(nullptr));
  HBITMAP bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
  ASSERT_NE(nullptr, bitmap);
  BITMAP info = {};
  ASSERT_TRUE(::GetObjectW(bitmap, sizeof(info), &info));
  EXPECT_EQ(7, info.bmWidth);
  EXPECT_EQ(5, info.bmHeight);

  HDROP drop = static_cast<HDROP>(::GetClipboardData(CF_HDROP));
  ASSERT_NE(nullptr, drop);
  const DROPFILES* header = static_cast<const DROPFILES*>(::GlobalLock(drop));
  ASSERT_NE(nullptr, header);
  EXPECT_EQ(20u, header->pFiles);
  EXPECT_TRUE(header->fWide);
  ::GlobalUnlock(drop);
  EXPECT_EQ(1u, ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0));
  wchar_t name[MAX_PATH] = {};
  EXPECT_EQ(path.size(), ::DragQueryFileW(drop, 0, name, MAX_PATH));
  EXPECT_EQ(path, std::wstring(name));
  EXPECT_EQ(nullptr, ::GetClipboardData(CF_UNICODETEXT));  // the old text is gone
  ::CloseClipboard();
}

TEST_F(ClipboardTest, NoPictureLeavesTheClipboardAlone) {
  const std::wstring path = dir_.path() + L"\\not_a_picture.png";
  ASSERT_EQ(4, velt::WriteWholeFile(path, "text"));
  EXPECT_FALSE(CopyImageFileToClipboard(path));
  EXPECT_FALSE(CopyImageFileToClipboard(dir_.path() + L"\\missing.png"));
  EXPECT_EQ(L"before", ClipboardText());
}

TEST_F(ClipboardTest, ClipboardHeldElsewhereIsReportedAsFailure) {
  const std::wstring path = dir_.path() + L"\\shot.png";
  WritePng(path);
  {
    app_test::ScopedClipboardHolder holder;
    ASSERT_TRUE(holder.is_holding());
    EXPECT_FALSE(CopyImageFileToClipboard(path));
    EXPECT_FALSE(SetClipboardText(L"after"));
  }
  EXPECT_EQ(L"before", ClipboardText());
}

TEST_F(ClipboardTest, BitmapFromMemoryDecodesBytes) {
  const std::wstring path = dir_.path() + L"\\p.png";
  WritePng(path);
  std::string bytes;
  ASSERT_TRUE(velt::ReadWholeFile(path, bytes));
  std::unique_ptr<Gdiplus::Bitmap> bitmap = BitmapFromMemory(bytes.data(), bytes.size());
  ASSERT_NE(nullptr, bitmap);
  ASSERT_EQ(Gdiplus::Ok, bitmap->GetLastStatus());
  EXPECT_EQ(7u, bitmap->GetWidth());
  EXPECT_EQ(5u, bitmap->GetHeight());
  Gdiplus::Color color;
  ASSERT_EQ(Gdiplus::Ok, bitmap->GetPixel(3, 3, &color));
  EXPECT_EQ(255, color.GetR());

  const std::string junk = "definitely not a picture";
  std::unique_ptr<Gdiplus::Bitmap> broken = BitmapFromMemory(junk.data(), junk.size());
  EXPECT_TRUE(!broken || broken->GetLastStatus() != Gdiplus::Ok);
}

TEST_F(ClipboardTest, BitmapToDibBytesMakesABmpFile) {
  const std::wstring path = dir_.path() + L"\\p.png";
  WritePng(path);
  Gdiplus::Bitmap image(path.c_str());
  HBITMAP raw = nullptr;
  ASSERT_EQ(Gdiplus::Ok, image.GetHBITMAP(Gdiplus::Color(0xff000000), &raw));

  std::string bytes = "prefix";
  ASSERT_TRUE(BitmapToDibBytes(raw, bytes));
  ::DeleteObject(raw);
  ASSERT_EQ(0u, bytes.find("prefixBM"));
  const std::string bmp = bytes.substr(6);
  BITMAPFILEHEADER file;
  BITMAPINFOHEADER info;
  ASSERT_GE(bmp.size(), sizeof(file) + sizeof(info));
  memcpy(&file, bmp.data(), sizeof(file));
  memcpy(&info, bmp.data() + sizeof(file), sizeof(info));
  EXPECT_EQ(bmp.size(), file.bfSize);
  EXPECT_EQ(7, info.biWidth);
  EXPECT_EQ(5, info.biHeight);
  EXPECT_EQ(static_cast<DWORD>(BI_RGB), info.biCompression);
  if (info.biBitCount == 24) {
    EXPECT_EQ(54u, file.bfOffBits);
    EXPECT_EQ(54u + 5 * 24, file.bfSize);  // rows of 21 bytes padded to 24
  }
  // What we wrote reads back as the same picture.
  std::unique_ptr<Gdiplus::Bitmap> decoded = BitmapFromMemory(bmp.data(), bmp.size());
  ASSERT_NE(nullptr, decoded);
  ASSERT_EQ(Gdiplus::Ok, decoded->GetLastStatus());
  EXPECT_EQ(7u, decoded->GetWidth());
  Gdiplus::Color color;
  ASSERT_EQ(Gdiplus::Ok, decoded->GetPixel(4, 2, &color));
  EXPECT_EQ(255, color.GetR());
  EXPECT_EQ(0, color.GetB());
  ASSERT_EQ(Gdiplus::Ok, decoded->GetPixel(0, 0, &color));  // transparent on black
  EXPECT_EQ(0, color.GetR());
}

}  // namespace
