// Plays the person at the desk for whole-program tests: real mouse and key input through the
// system's input queue (SendInput), and what the screen shows. Its arguments are
// steps run in order:
//   move X Y | click X Y | dblclick X Y | rclick X Y | drag X1 Y1 X2 Y2 | key VK | sleep MS
//   screen      prints {"screen": [left, top, width, height], "work": [left, top, right, bottom]}
//               (the virtual screen and the primary monitor's work area)
//   raise HWND  puts that window above all others (as the taskbar with its tray would be)
//   lower HWND  puts it back below all others
//   sample X Y W H COUNT MS   prints {"samples": [...]}: a checksum of the screen's pixels in
//               that rectangle, COUNT times, MS apart (what a person sees there as time goes on)
// Coordinates are virtual-screen pixels. A step that cannot be done ends the program with 2.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool SendMouse(DWORD flags, LONG dx = 0, LONG dy = 0) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  input.mi.dx = dx;
  input.mi.dy = dy;
  return ::SendInput(1, &input, sizeof(input)) == 1;
}

// Absolute input is given in 1/65536 of the virtual screen; rounding up lands on the pixel.
LONG Normalised(int pixel, int origin, int extent) {
  return static_cast<LONG>((static_cast<long long>(pixel - origin) * 65536 + extent - 1) / extent);
}

bool MoveTo(int x, int y) {
  const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
  if (width <= 0 || height <= 0)
    return false;
  if (!SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK,
                 Normalised(x, left, width), Normalised(y, top, height)))
    return false;
  ::Sleep(15);
  POINT at = {};
  ::GetCursorPos(&at);
  return at.x == x && at.y == y;
}

bool Button(DWORD down, DWORD up) {
  const bool ok = SendMouse(down);
  ::Sleep(20);
  return SendMouse(up) && ok;
}

bool Drag(int x1, int y1, int x2, int y2) {
  if (!MoveTo(x1, y1) || !SendMouse(MOUSEEVENTF_LEFTDOWN))
    return false;
  const int steps = 8;
  for (int i = 1; i <= steps; ++i) {
    ::Sleep(15);
    if (!MoveTo(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps))
      return false;
  }
  ::Sleep(15);
  return SendMouse(MOUSEEVENTF_LEFTUP);
}

bool Key(WORD vk) {
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_KEYBOARD;
  input[0].ki.wVk = input[1].ki.wVk = vk;
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  return ::SendInput(2, input, sizeof(INPUT)) == 2;
}

void PrintScreen() {
  RECT work = {};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  printf("{\"screen\": [%d, %d, %d, %d], \"work\": [%ld, %ld, %ld, %ld]}\n",
         ::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
         ::GetSystemMetrics(SM_CXVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN),
         work.left, work.top, work.right, work.bottom);
}

bool Raise(HWND window, bool top) {
  const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  if (!::IsWindow(window))
    return false;
  if (top)
    return ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, flags | SWP_SHOWWINDOW) != FALSE;
  return ::SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, flags) != FALSE &&
         ::SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, flags) != FALSE;
}

// FNV-1a over the rectangle's pixels as the screen shows them now.
bool ScreenChecksum(int x, int y, int width, int height, unsigned* sum) {
  HDC screen = ::GetDC(nullptr);
  if (!screen)
    return false;
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = memory && bitmap;
  if (ok) {
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ok = ::BitBlt(memory, 0, 0, width, height, screen, x, y, SRCCOPY) != FALSE;
    ::GdiFlush();
    ::SelectObject(memory, old);
  }
  if (ok) {
    unsigned hash = 2166136261u;
    const unsigned char* p = static_cast<const unsigned char*>(bits);
    for (size_t i = 0; i < static_cast<size_t>(width) * height * 4; ++i) {
      if (i % 4 == 3)
        continue;  // the unused byte
      hash = (hash ^ p[i]) * 16777619u;
    }
    *sum = hash;
  }
  if (bitmap)
    ::DeleteObject(bitmap);
  if (memory)
    ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return ok;
}

bool Sample(int x, int y, int width, int height, int count, int interval_ms) {
  if (width <= 0 || height <= 0 || count <= 0)
    return false;
  std::string samples;
  for (int i = 0; i < count; ++i) {
    if (i > 0)
      ::Sleep(static_cast<DWORD>(interval_ms));
    unsigned sum = 0;
    if (!ScreenChecksum(x, y, width, height, &sum))
      return false;
    samples += (samples.empty() ? "" : ", ") + std::to_string(sum);
  }
  printf("{\"samples\": [%s]}\n", samples.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  size_t i = 0;
  auto number = [&](size_t at) { return at < args.size() ? atoi(args[at].c_str()) : 0; };
  while (i < args.size()) {
    const std::string& step = args[i];
    bool ok = true;
    if (step == "move") {
      ok = MoveTo(number(i + 1), number(i + 2));
      i += 3;
    } else if (step == "click" || step == "dblclick" || step == "rclick") {
      ok = MoveTo(number(i + 1), number(i + 2));
      if (step == "rclick") {
        ok = ok && Button(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
      } else {
        ok = ok && Button(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
        if (step == "dblclick")
          ok = ok && Button(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
      }
      i += 3;
    } else if (step == "drag") {
      ok = Drag(number(i + 1), number(i + 2), number(i + 3), number(i + 4));
      i += 5;
    } else if (step == "key") {
      ok = Key(static_cast<WORD>(number(i + 1)));
      i += 2;
    } else if (step == "sleep") {
      ::Sleep(static_cast<DWORD>(number(i + 1)));
      i += 2;
    } else if (step == "screen") {
      PrintScreen();
      i += 1;
    } else if (step == "raise" || step == "lower") {
      ok = Raise(reinterpret_cast<HWND>(static_cast<UINT_PTR>(_strtoui64(
                     i + 1 < args.size() ? args[i + 1].c_str() : "0", nullptr, 10))),
                 step == "raise");
      i += 2;
    } else if (step == "sample") {
      ok = Sample(number(i + 1), number(i + 2), number(i + 3), number(i + 4), number(i + 5),
                  number(i + 6));
      i += 7;
    } else {
      ok = false;
    }
    if (!ok) {
      fprintf(stderr, "step failed: %s\n", step.c_str());
      return 2;
    }
  }
  return 0;
}
