// Opening a 4000 x 3000 JPEG in the picture viewer up to its first paint (through the manager,
// as the page's request does, with the file already downloaded), beside GDI+ decoding the same
// file alone in the same run (goal: at most 1.5 times). Also the step that dominated it: scaling
// the decoded picture to the size it is fitted at, our area average beside GDI+ bilinear.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/util/at_exit.h"
#include "bench_timing.h"
#include "include/cef_app.h"
#include "ui/core/global_resources.h"
#include "ui/utils/gdiplus_include.h"
#include "uikit/image_view/image_view_form.h"
#include "uikit/image_view/image_view_manager.h"
#include "uikit/image_view/scaled_picture.h"
#include "uikit/image_view/ui_image_view.h"
#include "uikit/save_bitmap.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kRuns = 6;
constexpr double kGoal = 1.5;

std::wstring SourcePath(const std::wstring& relative) {
  std::wstring path = L"Z:" + std::wstring(UIKIT_SOURCE_DIR, UIKIT_SOURCE_DIR + sizeof(UIKIT_SOURCE_DIR) - 1) +
                      L"/" + relative;
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

// A photo-like picture: gradients and shapes, so the JPEG is of a realistic size.
bool WritePhoto(const std::wstring& path) {
  Gdiplus::Bitmap bitmap(kWidth, kHeight, PixelFormat24bppRGB);
  {
    Gdiplus::Graphics graphics(&bitmap);
    Gdiplus::LinearGradientBrush sky(Gdiplus::Point(0, 0), Gdiplus::Point(kWidth, kHeight),
                                     Gdiplus::Color(255, 40, 110, 200), Gdiplus::Color(255, 250, 160, 60));
    graphics.FillRectangle(&sky, 0, 0, kWidth, kHeight);
    for (int i = 0; i < 60; ++i) {
      Gdiplus::SolidBrush brush(Gdiplus::Color(160, (i * 37) % 255, (i * 91) % 255, (i * 53) % 255));
      graphics.FillEllipse(&brush, (i * 613) % kWidth, (i * 421) % kHeight, 300 + i * 7, 200 + i * 5);
    }
  }
  CLSID clsid;
  return FindImageEncoder(L"image/jpeg", &clsid) && bitmap.Save(path.c_str(), &clsid, nullptr) == Gdiplus::Ok;
}

// GDI+ decoding the file alone: load it and read its pixels.
void DecodeAlone(const std::wstring& path) {
  Gdiplus::Bitmap bitmap(path.c_str());
  Gdiplus::BitmapData data;
  Gdiplus::Rect all(0, 0, static_cast<INT>(bitmap.GetWidth()), static_cast<INT>(bitmap.GetHeight()));
  if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) == Gdiplus::Ok)
    bitmap.UnlockBits(&data);
}

// The viewer from the page's request to its first paint.
void OpenInViewer(const std::wstring& path) {
  ImageViewManager::GetInstance()->ShowImage(path, "https://bench/photo.jpg", L"https://bench/photo.jpg",
                                             true, false);
  ImageViewManager::GetInstance()->GetForm()->Paint();
}

// GDI+ bilinear scaling into a new 32-bit bitmap.
void ScaleByGdiplus(Gdiplus::Image* image, int width, int height) {
  Gdiplus::Bitmap scaled(width, height, PixelFormat32bppARGB);
  Gdiplus::Graphics graphics(&scaled);
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeBilinear);
  graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  graphics.DrawImage(image, 0, 0, width, height);
}

void CompareScaling(const std::wstring& path, double fitted_scale) {
  std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromFile(path.c_str()));
  const int width = static_cast<int>(kWidth * fitted_scale);
  const int height = static_cast<int>(kHeight * fitted_scale);
  const double ours = BestMs(kRuns, [&] { image_view::ScalePicture(image.get(), width, height); });
  const double gdiplus = BestMs(kRuns, [&] { ScaleByGdiplus(image.get(), width, height); });
  std::printf("image_view_bench: scaling to the fitted %dx%d: area average %.1f ms, GDI+ bilinear "
              "%.1f ms\n",
              width, height, ours, gdiplus);
}

}  // namespace

int main() {
  velt::AtExitManager at_exit;
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  CefSettings settings;
  settings.no_sandbox = 1;
  CefInitialize(CefMainArgs(::GetModuleHandleW(nullptr)), settings, nullptr, nullptr);
  ui::GlobalResources::Startup(SourcePath(L"themes/default"), nullptr);

  wchar_t temp[MAX_PATH] = {};
  const std::wstring path = std::wstring(temp, ::GetTempPathW(MAX_PATH, temp)) + L"image_view_bench.jpg";
  if (!WritePhoto(path)) {
    std::printf("image_view_bench: cannot write the test picture\n");
    return 1;
  }
  // The very first open also makes the window and reads its skin: once, so only shown.
  const double first = NowMs();
  OpenInViewer(path);  // the window exists from here on, as after the first picture
  const double first_open = NowMs() - first;
  const double alone = BestMs(kRuns, [&] { DecodeAlone(path); });
  const double viewer = BestMs(kRuns, [&] { OpenInViewer(path); });
  const double ratio = viewer / alone;
  std::printf("image_view_bench: %dx%d JPEG to first paint %.1f ms, GDI+ decode alone %.1f ms, "
              "ratio %.2f (goal <= %.1f) %s\n",
              kWidth, kHeight, viewer, alone, ratio, kGoal, ratio <= kGoal ? "met" : "MISSED");
  std::printf("image_view_bench: the first open, making the window, %.1f ms (one run)\n", first_open);
  CompareScaling(path, ImageViewManager::GetInstance()->GetForm()->GetImageView()->GetScale());
  ::DestroyWindow(ImageViewManager::GetInstance()->GetForm()->GetHWND());
  ::DeleteFileW(path.c_str());
  CefShutdown();
  Gdiplus::GdiplusShutdown(token);
  return 0;
}
