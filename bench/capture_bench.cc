// The screenshot tool's two heavy steps, each beside a baseline measured in the same run:
//  - a 1920 x 1080 screen copy cropped and written as PNG, against the PNG encode of the same
//    bitmap alone (goal: at most 1.2 times);
//  - the frosted-glass blur of a 1920 x 1080 picture, against a plain separable box blur of the
//    same size written here (goal: at most 1.0 times).
// It needs a screen that large: on a smaller one it says so and stops, and
// bench/capture_bench_screen.sh runs it again on a 1920 x 1080 virtual screen of its own.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "ui/utils/gdiplus_include.h"
#include "uikit/gaussian_blur.h"
#include "uikit/save_bitmap.h"
#include "uikit/screen_copy.h"
#include "uikit/sse_level.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kCaptureRuns = 12;
constexpr int kBlurRuns = 20;
constexpr float kSigma = 5.0f;
constexpr int kBoxRadius = 5;

std::wstring TempPath(const wchar_t* name) {
  wchar_t base[MAX_PATH] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH, base);
  return std::wstring(base, length) + name;
}

// The plain separable box blur: a running sum along each row, then along each column.
void BoxBlur(uint8_t* pixels, int w, int h, int radius) {
  std::vector<uint8_t> line(static_cast<size_t>(std::max(w, h)) * 4);
  auto pass = [&](int count, int lines, ptrdiff_t step, ptrdiff_t line_step) {
    for (int l = 0; l < lines; ++l) {
      uint8_t* base = pixels + l * line_step;
      for (int i = 0; i < count; ++i)
        std::copy_n(base + i * step, 4, &line[static_cast<size_t>(i) * 4]);
      int sum[4] = {0, 0, 0, 0};
      auto at = [&](int i, int c) { return line[static_cast<size_t>(std::clamp(i, 0, count - 1)) * 4 + c]; };
      for (int i = -radius; i <= radius; ++i)
        for (int c = 0; c < 4; ++c)
          sum[c] += at(i, c);
      const int size = 2 * radius + 1;
      for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 4; ++c) {
          base[i * step + c] = static_cast<uint8_t>(sum[c] / size);
          sum[c] += at(i + radius + 1, c) - at(i - radius, c);
        }
      }
    }
  };
  pass(w, h, 4, static_cast<ptrdiff_t>(w) * 4);
  pass(h, w, static_cast<ptrdiff_t>(w) * 4, 4);
}

// A busy desktop to capture: a full-screen window of text lines, coloured cards and gradients,
// as an agent's screen looks (a black screen would make the encode unrealistically cheap).
LRESULT CALLBACK DesktopProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PAINT)
    return ::DefWindowProcW(hwnd, message, wparam, lparam);
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(hwnd, &ps);
  for (int y = 0; y < kHeight; y += 4) {
    HBRUSH brush = ::CreateSolidBrush(RGB(235 - y / 20, 240 - y / 30, 246));
    RECT band{0, y, kWidth, y + 4};
    ::FillRect(dc, &band, brush);
    ::DeleteObject(brush);
  }
  for (int i = 0; i < 24; ++i) {
    HBRUSH brush = ::CreateSolidBrush(RGB((i * 53) % 256, (i * 97) % 256, (i * 31) % 256));
    RECT card{40 + (i % 6) * 310, 600 + (i / 6) * 110, 320 + (i % 6) * 310, 690 + (i / 6) * 110};
    ::FillRect(dc, &card, brush);
    ::DeleteObject(brush);
  }
  ::SetBkMode(dc, TRANSPARENT);
  const wchar_t kLine[] = L"Order 20261214-0042 · 客户：包裹外箱破损，里面的杯子碎了两个 · Agent: "
                          L"we will send a replacement today ·";
  for (int row = 0; row < 28; ++row) {
    ::SetTextColor(dc, RGB(20 + row * 7, 40, 90 + row * 5));
    ::TextOutW(dc, 30 + (row % 3) * 17, 20 + row * 20, kLine, static_cast<int>(wcslen(kLine)));
  }
  ::EndPaint(hwnd, &ps);
  return 0;
}

HWND ShowDesktop() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DesktopProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"CaptureBenchDesktop";
  ::RegisterClassW(&wc);
  HWND hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"desktop", WS_POPUP | WS_VISIBLE, 0, 0,
                                kWidth, kHeight, nullptr, nullptr, wc.hInstance, nullptr);
  ::UpdateWindow(hwnd);
  MSG msg;
  const DWORD start = ::GetTickCount();
  while (::GetTickCount() - start < 500) {
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      ::DispatchMessageW(&msg);
    ::Sleep(10);
  }
  return hwnd;
}

void FillPicture(std::vector<uint8_t>* pixels) {
  for (size_t i = 0; i < pixels->size(); ++i)
    (*pixels)[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
}

}  // namespace

int main() {
  const int screen_width = ::GetSystemMetrics(SM_CXSCREEN);
  const int screen_height = ::GetSystemMetrics(SM_CYSCREEN);
  if (screen_width < kWidth || screen_height < kHeight) {
    std::printf("screen %dx%d is smaller than %dx%d: measured by capture_bench_screen on a "
                "screen that large\n", screen_width, screen_height, kWidth, kHeight);
    return 0;
  }
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  std::printf("screen %dx%d, SSE level %d\n", screen_width, screen_height, GetSseLevel());

  HWND desktop = ShowDesktop();
  const std::wstring crop_file = TempPath(L"capture_bench_crop.png");
  const std::wstring encode_file = TempPath(L"capture_bench_encode.png");
  velt::ScopedBitmap reference = CopyScreenBitmap(0, 0, kWidth, kHeight, 100);
  // The baseline: GDI+ encoding the same picture, handed over as a bitmap handle.
  CLSID png;
  FindImageEncoder(L"image/png", &png);
  const double encode_ms = BestMs(kCaptureRuns, [&] {
    Gdiplus::Bitmap picture(reference.Get(), nullptr);
    picture.Save(encode_file.c_str(), &png, nullptr);
  });
  const double capture_ms = BestMs(kCaptureRuns, [&] {
    velt::ScopedBitmap screen = CopyScreenBitmap(0, 0, kWidth, kHeight, 100);
    const RECT crop{0, 0, kWidth, kHeight};
    SaveBitmapAsPng(screen.Get(), crop_file, &crop);
  });
  std::printf("capture, crop and PNG of %dx%d: %.1f ms; PNG encode alone: %.1f ms; "
              "ratio %.2f (goal <= 1.20)\n",
              kWidth, kHeight, capture_ms, encode_ms, capture_ms / encode_ms);

  std::vector<uint8_t> picture(static_cast<size_t>(kWidth) * kHeight * 4);
  FillPicture(&picture);
  // Both work in place on a copy of the picture, made outside the timing.
  std::vector<uint8_t> work = picture;
  const bool vector = GetSseLevel() >= 2;
  const double blur_ms = BestMs(kBlurRuns, [&] {
    GaussianBlur(vector, kWidth, kHeight, kWidth * 4, kSigma, work.data(), work.data());
  });
  work = picture;
  const double box_ms = BestMs(kBlurRuns, [&] { BoxBlur(work.data(), kWidth, kHeight, kBoxRadius); });
  std::printf("frosted-glass blur (%s) of %dx%d: %.1f ms; box blur: %.1f ms; ratio %.2f "
              "(goal <= 1.00)\n",
              vector ? "SSE2" : "plain", kWidth, kHeight, blur_ms, box_ms, blur_ms / box_ms);

  ::DestroyWindow(desktop);
  ::DeleteFileW(crop_file.c_str());
  ::DeleteFileW(encode_file.c_str());
  Gdiplus::GdiplusShutdown(token);
  return 0;
}
