// Building a skinned window from a skin of 65 controls and painting it once, against the floor
// measured in the same run: a bare layered window of the same size with 65 filled rectangles and
// 40 GDI texts, shown once. Also reports a full repaint of the built window and parsing the skin
// file alone. Needs a display (Xvfb under Wine).
#include <windows.h>

#include <cstdio>
#include <string>

#include "base/file/file_util.h"
#include "base/util/at_exit.h"
#include "base/util/string_util.h"
#include "ui/animation/animation_set.h"
#include "ui/core/control.h"
#include "ui/core/global_resources.h"
#include "ui/core/skin_builder.h"
#include "ui/core/window_impl_base.h"
#include "ui/core/xml_markup.h"
#include "ui/utils/dib_info.h"

namespace {

// Parsing is cheap, so 500 parses are averaged. The tree-only loop in main runs a tenth of that,
// 50 builds.
constexpr int kParseRuns = 500;
// Each of the 40 timed rounds builds one skinned window and one bare window. Every per-window
// figure in the report divides by this count.
constexpr int kWindowRuns = 40;
// Rows of six controls come after the caption row. The report's control count is 5 + kRows * 6, so
// 10 rows give 65 and the count follows this constant.
constexpr int kRows = 10;

// Makes a per-process folder under the temporary path, plus the bench subfolder that BenchWindow
// names as its skin folder. main deletes both after Shutdown.
std::wstring MakeTempFolder() {
  wchar_t base[MAX_PATH] = {};
  // GetTempPathW returns the length without the terminator and a path ending in a backslash, so
  // the name below can be appended directly.
  const DWORD length = ::GetTempPathW(MAX_PATH, base);
  std::wstring folder(base, length);
  // The process id keeps two concurrent runs from writing into the same skin folder.
  folder += L"ui_skin_bench_" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  ::CreateDirectoryW((folder + L"bench").c_str(), nullptr);
  return folder;
}

bool WriteUtf8(const std::wstring& path, const std::wstring& text) {
  const std::string bytes = velt::UTF16ToUTF8(text);
  // Success means the byte count WriteWholeFile reports equals the whole encoded size. A short
  // write counts as failure, and main then stops with exit code 1.
  return velt::WriteWholeFile(path, bytes) == static_cast<int64_t>(bytes.size());
}

// Resources that Startup reads from global.xml: three fonts, four named text colours, and the btn
// class. Its &quot;-escaped attribute string gives every Button with class btn the blue, light and
// white colours.
const wchar_t kGlobal[] =
    L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Global>\n"
    L"  <Font name=\"system\" size=\"12\"/>\n  <Font name=\"system\" size=\"14\"/>\n"
    L"  <Font name=\"system\" size=\"14\" bold=\"true\"/>\n"
    L"  <TextColor name=\"textdefaultcolor\" value=\"#ff333333\"/>\n"
    L"  <TextColor name=\"white\" value=\"#ffffffff\"/>\n"
    L"  <TextColor name=\"blue\" value=\"#ff5092e1\"/>\n"
    L"  <TextColor name=\"light\" value=\"#fff0f3f5\"/>\n"
    L"  <Class name=\"btn\" value=\"normalcolor=&quot;blue&quot; hotcolor=&quot;light&quot; "
    L"normaltextcolor=&quot;white&quot;\"/>\n"
    L"</Global>\n";

// A window skin: the root, a caption row of four and kRows rows of six controls: 65 in all.
std::wstring MakeSkin() {
  // The VBox and the caption HBox, with its label and two buttons, are the first five controls
  // counted in 5 + kRows * 6.
  std::wstring xml =
      L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      L"<Window size=\"640,480\" caption=\"0,0,0,36\" sizebox=\"4,4,4,4\">\n"
      L"  <VBox bkcolor=\"white\" padding=\"10,0,10,10\" childmargin=\"4\">\n"
      L"    <HBox height=\"36\"><Label text=\"Benchmark window\" font=\"2\" width=\"stretch\" "
      L"height=\"stretch\"/><Button name=\"minbtn\" class=\"btn\" width=\"36\" text=\"_\"/>"
      L"<Button name=\"closebtn\" class=\"btn\" width=\"36\" text=\"X\"/></HBox>\n";
  // Each row adds an HBox and five children: two labels, a button, a checkbox and a stretching
  // filler. The row number makes the names label0..label9, button0..button9 and check0..check9
  // unique.
  for (int row = 0; row < kRows; ++row) {
    const std::wstring n = std::to_wstring(row);
    xml += L"    <HBox height=\"36\" childmargin=\"6\">"
           L"<Label name=\"label" + n + L"\" text=\"Row " + n + L"\" width=\"80\" height=\"stretch\" "
           L"align=\"left\"/>"
           L"<Button name=\"button" + n + L"\" class=\"btn\" text=\"Press " + n +
           L"\" width=\"100\" height=\"stretch\"/>"
           L"<CheckBox name=\"check" + n + L"\" text=\"Option\" width=\"90\" height=\"stretch\" "
           L"selectednormalcolor=\"blue\"/>"
           L"<Label text=\"auto sized text " + n + L"\" width=\"auto\" height=\"stretch\"/>"
           L"<Control width=\"stretch\" bkcolor=\"light\"/></HBox>\n";
  }
  xml += L"  </VBox>\n</Window>\n";
  return xml;
}

// Names the bench folder and bench.xml file that main writes into the folder it later passes to
// GlobalResources::Startup.
class BenchWindow : public ui::WindowImplBase {
 public:
  std::wstring GetWindowClassName() const override { return L"UiSkinBenchWindow"; }
  std::wstring GetSkinFolder() override { return L"bench"; }
  std::wstring GetSkinFile() override { return L"bench.xml"; }
};

// Converts a counter interval to seconds. For example, 25,000 ticks at a frequency of 10,000,000
// give 0.0025 s.
double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to, const LARGE_INTEGER& freq) {
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(freq.QuadPart);
}

// Drains every queued message of this thread without waiting. Show, destroy and alpha messages are
// thus handled before a timing starts or ends.
void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// Creates the window, paints it once and destroys it; false when it could not be made.
double g_create_seconds = 0;  // of which Create (tree built at WM_CREATE)
// All three timings are zeroed in main after the warm-up round, so only the 40 timed rounds add to
// them.
double g_repaint_seconds = 0;  // full repaints of the built window
double g_fade_step_seconds = 0;  // one fade-in step (a new window alpha) of the built window
double g_bare_fade_step_seconds = 0;  // the same for the bare window: one more layered update
// The offscreen size of the last built window. Each bare window is created at this size, so both
// draw the same area.
SIZE g_window_size = {0, 0};

// The whole client area of the shown window invalidated and painted once more.
void FullRepaint(ui::Window* window, const LARGE_INTEGER& freq) {
  ::ShowWindow(window->GetHWND(), SW_SHOWNOACTIVATE);  // a hidden window has no update region
  // Pumped before the timer starts, so the show's own paint and messages are not counted in the
  // repaint.
  Pump();
  LARGE_INTEGER start = {};
  LARGE_INTEGER end = {};
  ::QueryPerformanceCounter(&start);
  RECT client = {};
  ::GetClientRect(window->GetHWND(), &client);
  ::InvalidateRect(window->GetHWND(), &client, FALSE);
  // Paints directly instead of waiting for WM_PAINT. GdiFlush then makes batched GDI work finish
  // inside the timed span.
  window->Paint();
  ::GdiFlush();
  ::QueryPerformanceCounter(&end);
  g_repaint_seconds += Seconds(start, end, freq);
}

// A step of the fade-in: the shown window gets a new alpha and handles what that posts.
void FadeStep(ui::Window* window, const LARGE_INTEGER& freq) {
  // The fade-in still running would mix its own steps in.
  window->GetRoot()->GetAnimationSet().SetFadeAlpha(false);
  Pump();
  LARGE_INTEGER start = {};
  LARGE_INTEGER end = {};
  ::QueryPerformanceCounter(&start);
  // 128 is half of full opacity. The pump after it handles what SetWindowAlpha posts, and that
  // handling is part of the measured step.
  window->SetWindowAlpha(128);
  Pump();
  ::GdiFlush();
  ::QueryPerformanceCounter(&end);
  g_fade_step_seconds += Seconds(start, end, freq);
}

// Times Create plus the first paint into *seconds and Create alone into g_create_seconds. It then
// counts opaque samples, runs one full repaint and one fade step, and destroys the window.
bool BuildAndPaint(const LARGE_INTEGER& freq, double* seconds, int* painted_pixels) {
  LARGE_INTEGER start = {};
  LARGE_INTEGER created = {};
  LARGE_INTEGER end = {};
  ::QueryPerformanceCounter(&start);
  auto* window = new BenchWindow();
  // The size measured later is the offscreen surface's, read after the first paint, not this 10x10
  // rect.
  HWND hwnd = window->Create(nullptr, L"bench", WS_POPUP, 0, true, RECT{0, 0, 10, 10});
  if (hwnd == nullptr) {
    if (ui::Window::NoNativeWindowMade())
      delete window;
    return false;
  }
  ::QueryPerformanceCounter(&created);
  window->Paint();
  ::GdiFlush();
  ::QueryPerformanceCounter(&end);
  *seconds += Seconds(start, end, freq);
  // start to created covers only Create. main subtracts what the warm-up round added here.
  g_create_seconds += Seconds(start, created, freq);
  int opaque = 0;
  const SIZE size = window->GetOffscreenSize();
  // Samples every 7th pixel in both directions and counts those whose top byte is 255. A 640x480
  // surface gives 92 x 69 = 6348 samples.
  for (int y = 0; y < size.cy; y += 7) {
    for (int x = 0; x < size.cx; x += 7)
      opaque += (window->GetOffscreenPixel(x, y) >> 24) == 255 ? 1 : 0;
  }
  *painted_pixels = opaque;
  // Read by main after the warm-up round to size every bare window.
  g_window_size = size;
  FullRepaint(window, freq);
  FadeStep(window, freq);
  ::DestroyWindow(hwnd);
  // Pumped so the destroy messages are handled before the next window's timer starts.
  Pump();
  return true;
}

LRESULT CALLBACK BareWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

// The floor: a bare layered window of |size| painted by hand with plain GDI (65 filled
// rectangles, 40 texts) into a 32-bit section, shown once and destroyed.
bool BareWindowOnce(SIZE size, HFONT font, const LARGE_INTEGER& freq, double* seconds) {
  // The shown-once time spans creation, drawing and the first layered update. The second update,
  // at alpha 128, goes separately into g_bare_fade_step_seconds.
  LARGE_INTEGER start = {};
  LARGE_INTEGER end = {};
  ::QueryPerformanceCounter(&start);
  HWND hwnd = ::CreateWindowExW(WS_EX_LAYERED, L"UiSkinBenchBare", L"bare", WS_POPUP, 0, 0,
                                size.cx, size.cy, nullptr, nullptr, ::GetModuleHandleW(nullptr),
                                nullptr);
  if (hwnd == nullptr)
    return false;
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  // A 32-bit DIB of the window's size, so UpdateLayeredWindow can take per-pixel alpha from it
  // with ULW_ALPHA.
  const BITMAPINFO info = ui::Dib32Info(size.cx, size.cy);
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old_bitmap = ::SelectObject(dc, bitmap);
  HGDIOBJ old_font = ::SelectObject(dc, font);
  HBRUSH brush = ::CreateSolidBrush(RGB(80, 146, 225));
  ::SetBkMode(dc, TRANSPARENT);
  // Draws 90x36 rectangles in six columns 100 apart, on rows 40 apart. i = 64 gives column 4, row
  // 10, so the rectangle (410,440)-(500,476).
  for (int i = 0; i < 65; ++i) {
    const RECT rc = {10 + (i % 6) * 100, 40 + (i / 6) * 40, 100 + (i % 6) * 100, 76 + (i / 6) * 40};
    ::FillRect(dc, &rc, brush);
  }
  // Draws texts in four columns 150 apart over ten rows. i = 39 gives column 3, row 9, so the
  // rectangle (462,404)-(600,432).
  for (int i = 0; i < 40; ++i) {
    RECT rc = {12 + (i % 4) * 150, 44 + (i / 4) * 40, 150 + (i % 4) * 150, 72 + (i / 4) * 40};
    ::DrawTextW(dc, L"auto sized text", -1, &rc, DT_SINGLELINE | DT_VCENTER);
  }
  POINT position = {0, 0};
  POINT source = {0, 0};
  // Constant alpha 255 together with AC_SRC_ALPHA lets the bitmap's own per-pixel alpha alone
  // decide the blend.
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ::UpdateLayeredWindow(hwnd, screen, &position, &size, dc, &source, 0, &blend, ULW_ALPHA);
  ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  ::GdiFlush();
  ::QueryPerformanceCounter(&end);
  *seconds += Seconds(start, end, freq);
  blend.SourceConstantAlpha = 128;  // a fade step: the same image blended anew
  ::QueryPerformanceCounter(&start);
  ::UpdateLayeredWindow(hwnd, screen, &position, &size, dc, &source, 0, &blend, ULW_ALPHA);
  ::GdiFlush();
  ::QueryPerformanceCounter(&end);
  // Zeroed in main after the first, warm-up bare window.
  g_bare_fade_step_seconds += Seconds(start, end, freq);
  ::DeleteObject(brush);
  ::SelectObject(dc, old_font);
  ::SelectObject(dc, old_bitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  ::DestroyWindow(hwnd);
  // Pumped so the bare window's destroy messages do not spill into the next skinned round.
  Pump();
  return true;
}

// Called once, before the first bare window. RegisterClassW also fails when the class already
// exists, and main treats any failure as fatal.
bool RegisterBareClass() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = &BareWindowProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"UiSkinBenchBare";
  return ::RegisterClassW(&wc) != 0;
}

}  // namespace

int main() {
  velt::AtExitManager at_exit;
  const std::wstring folder = MakeTempFolder();
  if (!WriteUtf8(folder + L"global.xml", kGlobal) ||
      !WriteUtf8(folder + L"bench\\bench.xml", MakeSkin())) {
    std::printf("ui_skin_bench: cannot write the skin files\n");
    return 1;
  }
  // Startup comes after both files exist, since it is handed the folder that holds global.xml and
  // the bench subfolder.
  ui::GlobalResources::Startup(folder, ui::CreateControlCallback());
  LARGE_INTEGER freq = {};
  ::QueryPerformanceFrequency(&freq);

  // Warm both paths (file cache, fonts, class registration).
  {
    // Warm-up: the parse result is ignored, and the window round's times are zeroed or subtracted
    // later. The window round also sets g_window_size for the bare windows.
    ui::XmlDocument document;
    document.LoadFromFile(L"bench\\bench.xml");
    double ignored = 0;
    int pixels = 0;
    if (!BuildAndPaint(freq, &ignored, &pixels)) {
      std::printf("ui_skin_bench: the window cannot be created (is there a display?)\n");
      return 1;
    }
  }

  LARGE_INTEGER start = {};
  LARGE_INTEGER end = {};
  ::QueryPerformanceCounter(&start);
  for (int i = 0; i < kParseRuns; ++i) {
    ui::XmlDocument document;
    if (!document.LoadFromFile(L"bench\\bench.xml")) {
      std::printf("ui_skin_bench: parse failed\n");
      return 1;
    }
  }
  ::QueryPerformanceCounter(&end);
  // Milliseconds per parse: for example, 0.6 s over 500 runs gives 1.2 ms.
  const double parse_ms = Seconds(start, end, freq) * 1000.0 / kParseRuns;

  ::QueryPerformanceCounter(&start);
  for (int i = 0; i < kParseRuns / 10; ++i) {
    ui::SkinBuilder builder;
    // Builds the control tree with no native window and deletes it at once, so only tree
    // construction is timed.
    delete builder.Create(L"bench\\bench.xml");
  }
  ::QueryPerformanceCounter(&end);
  // Divides by the 50 builds actually made, not by kParseRuns.
  const double tree_ms = Seconds(start, end, freq) * 1000.0 / (kParseRuns / 10);

  // The two windows take turns, so that a slow patch of the machine hits both alike.
  HFONT bare_font = ui::GlobalResources::GetFont(0);
  double bare_seconds = 0;
  double window_seconds = 0;
  int pixels = 0;
  // g_create_seconds already holds the warm-up round's Create time. It is subtracted below instead
  // of being zeroed.
  const double warm_create = g_create_seconds;
  g_repaint_seconds = 0;
  g_fade_step_seconds = 0;
  // This first bare window is a warm-up too. Its shown-once and fade times are zeroed right after.
  if (!RegisterBareClass() || !BareWindowOnce(g_window_size, bare_font, freq, &bare_seconds)) {
    std::printf("ui_skin_bench: the bare window cannot be created\n");
    return 1;
  }
  bare_seconds = 0;
  g_bare_fade_step_seconds = 0;
  // Skinned and bare windows alternate in each round, so both see the same machine conditions.
  for (int i = 0; i < kWindowRuns; ++i) {
    if (!BuildAndPaint(freq, &window_seconds, &pixels) ||
        !BareWindowOnce(g_window_size, bare_font, freq, &bare_seconds)) {
      std::printf("ui_skin_bench: window creation failed\n");
      return 1;
    }
  }
  const double window_ms = window_seconds * 1000.0 / kWindowRuns;
  // Only the timed rounds' Create time: for example, 0.42 s total minus 0.02 s of warm-up is 400
  // ms, which over 40 rounds gives 10 ms.
  const double create_ms = (g_create_seconds - warm_create) * 1000.0 / kWindowRuns;
  const double repaint_ms = g_repaint_seconds * 1000.0 / kWindowRuns;
  const double bare_ms = bare_seconds * 1000.0 / kWindowRuns;

  // pixels holds the count from the last timed round.
  std::printf("skin: %d controls; opaque sample pixels after the first paint: %d\n",
              5 + kRows * 6, pixels);
  std::printf("parse only:            %8.3f ms per run (%d runs)\n", parse_ms, kParseRuns);
  std::printf("tree only (no window):  %8.3f ms per run (%d runs)\n", tree_ms, kParseRuns / 10);
  std::printf("build + first paint:   %8.3f ms per run (%d runs)\n", window_ms, kWindowRuns);
  std::printf("  of which Create:     %8.3f ms (native window and tree)\n", create_ms);
  std::printf("baseline bare layered window %ldx%ld, 65 rects + 40 texts, shown once: %8.3f ms\n",
              g_window_size.cx, g_window_size.cy, bare_ms);
  std::printf("full repaint of the built window: %8.3f ms (baseline %8.3f ms)\n", repaint_ms,
              bare_ms);
  std::printf("fade-in step (new window alpha): %8.3f ms (baseline: one more layered update "
              "of the bare window %8.3f ms)\n",
              g_fade_step_seconds * 1000.0 / kWindowRuns,
              g_bare_fade_step_seconds * 1000.0 / kWindowRuns);
  // The ratio of build-plus-first-paint to the bare floor. For example, 12 ms against 10 ms prints
  // 1.20. A zero baseline prints 0.00 instead of dividing by zero.
  std::printf("build + first paint / baseline: %.2f (target <= 1.50)\n",
              bare_ms > 0 ? window_ms / bare_ms : 0.0);
  // Shutdown runs before the files and folders it was started on are removed.
  ui::GlobalResources::Shutdown();
  ::DeleteFileW((folder + L"bench\\bench.xml").c_str());
  ::DeleteFileW((folder + L"global.xml").c_str());
  ::RemoveDirectoryW((folder + L"bench").c_str());
  ::RemoveDirectoryW(folder.c_str());
  return 0;
}
