// Real skinned windows for the window tests: a temp resource root with skin files and the
// shadow image, a window class that records its end, and message pumping.
#ifndef TESTS_UI_UI_WINDOW_TEST_UTIL_H_
#define TESTS_UI_UI_WINDOW_TEST_UTIL_H_

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/core/control.h"
#include "ui/core/global_resources.h"
#include "ui/core/window_impl_base.h"
#include "ui_test_util.h"

namespace ui_window_test {

// A Linux path of the build as Wine sees it.
inline std::wstring WinePath(const char* unix_path) {
  std::wstring path = L"Z:";
  for (const char* p = unix_path; *p != '\0'; ++p)
    path += *p == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return path;
}

// Saves what |window| last painted (its off-screen bitmap) as |folder|\|name|.png, opaque;
// the path, or empty.
inline std::wstring SaveOffscreenScreenshot(const std::wstring& folder, const std::wstring& name,
                                            const ui::Window* window) {
  const SIZE size = window->GetOffscreenSize();
  if (window->GetOffscreenBits() == nullptr || size.cx <= 0 || size.cy <= 0)
    return std::wstring();
  ::CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring path = folder + L"\\" + name + L".png";
  const bool saved = ui_test::SavePng(path, size.cx, size.cy, [window](int x, int y) {
    return static_cast<Gdiplus::ARGB>(window->GetOffscreenPixel(x, y) | 0xFF000000u);
  });
  return saved ? path : std::wstring();
}

// Runs the thread's messages until |done| or |timeout_ms| passes; true when |done|.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms = 3000) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    if (done())
      return true;
    if (::GetTickCount() - start > timeout_ms)
      return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

inline void PumpFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

// What a test window leaves behind once it has deleted itself.
struct WindowRecord {
  int destroyed = 0;
  int fade_ins = 0;
  int close_messages = 0;
  WPARAM close_code = 0xFFFF;
  int alpha_at_close = -1;
};

// A control that counts the live instances ("Counted" elements).
class CountedControl : public ui::Control {
 public:
  CountedControl() { ++live; }
  ~CountedControl() override { --live; }
  static inline int live = 0;
};

class TestWindow : public ui::WindowImplBase {
 public:
  TestWindow(std::wstring folder, std::wstring file, WindowRecord* record)
      : folder_(std::move(folder)), file_(std::move(file)), record_(record) {}
  ~TestWindow() override {
    if (record_ != nullptr)
      ++record_->destroyed;
  }

  std::wstring GetWindowClassName() const override { return L"UiWindowTestClass"; }
  std::wstring GetSkinFolder() override { return folder_; }
  std::wstring GetSkinFile() override { return file_; }
  ui::Control* CreateControl(const std::wstring& name) override {
    if (name == L"Counted")
      return new CountedControl();
    return extra_controls ? extra_controls(name) : nullptr;
  }
  // Further element names a test makes controls for.
  static inline std::function<ui::Control*(const std::wstring&)> extra_controls;
  void InitWindow() override {
    if (on_init)
      on_init(this);
  }
  void FadeIn() override {
    if (record_ != nullptr)
      ++record_->fade_ins;
    ui::WindowImplBase::FadeIn();
  }
  LRESULT OnClose(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override {
    if (record_ != nullptr) {
      ++record_->close_messages;
      record_->close_code = wparam;
      record_->alpha_at_close = GetWindowAlpha();
    }
    handled = false;
    return 0;
  }

  std::function<void(TestWindow*)> on_init;

 private:
  std::wstring folder_;
  std::wstring file_;
  WindowRecord* record_;
};

// A resource root in a temp folder: "skin\" for the skin files and the shadow image in
// "public\bk\" beside it, a uniform translucent black so painted pixels are easy to tell.
class SkinFolder {
 public:
  static constexpr BYTE kShadowAlpha = 0x40;

  SkinFolder() {
    saved_root_ = ui::GlobalResources::GetResourcePath();
    ::CreateDirectoryW(dir_.File(L"skin").c_str(), nullptr);
    ::CreateDirectoryW(dir_.File(L"public").c_str(), nullptr);
    ::CreateDirectoryW(dir_.File(L"public\\bk").c_str(), nullptr);
    ui_test::SavePng(dir_.File(L"public\\bk\\bk_shadow.png"), 64, 64,
                     [](int, int) { return static_cast<Gdiplus::ARGB>(kShadowAlpha) << 24; });
    ui::GlobalResources::SetResourcePath(dir_.path());
  }
  ~SkinFolder() { ui::GlobalResources::SetResourcePath(saved_root_); }
  SkinFolder(const SkinFolder&) = delete;
  SkinFolder& operator=(const SkinFolder&) = delete;

  void Write(const std::wstring& name, const std::wstring& xml) {
    ui_test::WriteBytes(dir_.File(L"skin\\" + name), ui_test::Utf8(xml));
  }
  const std::wstring& root() const { return dir_.path(); }

 private:
  ui_test::GdiplusScope gdiplus_;
  ui_test::TempDir dir_;
  std::wstring saved_root_;
};

// Creates and shows a skinned window from skin\|file| at (x, y); null when creation failed.
inline TestWindow* OpenWindow(const std::wstring& file, WindowRecord* record, int x = 20,
                              int y = 20,
                              const std::function<void(TestWindow*)>& on_init = nullptr) {
  auto* window = new TestWindow(L"skin", file, record);
  window->on_init = on_init;
  HWND hwnd = window->Create(nullptr, L"ui window test", WS_POPUP | WS_CLIPCHILDREN, 0, true,
                             RECT{x, y, x + 10, y + 10});
  if (hwnd == nullptr) {
    if (ui::Window::NoNativeWindowMade())
      delete window;
    return nullptr;
  }
  ::SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  ::InvalidateRect(hwnd, nullptr, FALSE);
  ::PostMessageW(hwnd, WM_PAINT, 0, 0);
  return window;
}

// Waits until the window has laid its tree out and painted it into its off-screen bitmap.
inline bool WaitForFirstPaint(ui::Window* window) {
  return PumpUntil([window] {
    return !window->IsFirstLayout() && window->GetOffscreenBits() != nullptr;
  });
}

// Destroys a window that is still open and pumps until it has deleted itself.
inline void CloseNow(HWND hwnd, WindowRecord* record) {
  if (::IsWindow(hwnd))
    ::DestroyWindow(hwnd);
  PumpUntil([record] { return record->destroyed > 0; }, 1000);
}

inline POINT Center(ui::Control* control) {
  const RECT rc = control->GetPos();
  return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

inline LPARAM PointParam(POINT pt) {
  return MAKELPARAM(pt.x, pt.y);
}

// Event types each control of interest received, as "control:event" (event names as
// ui::EventTypeName gives them).
class EventLog {
 public:
  // By default the mouse events: move, enter, leave, down, up, click.
  void Watch(ui::Control* control,
             std::vector<ui::EventType> types = {
                 ui::EventType::MouseMove, ui::EventType::MouseEnter, ui::EventType::MouseLeave,
                 ui::EventType::ButtonDown, ui::EventType::ButtonUp, ui::EventType::Click}) {
    const std::wstring name = control->GetName();
    control->AttachAllEvents([this, name, types](ui::EventArgs* event) {
      for (ui::EventType wanted : types) {
        if (event->type != wanted)
          continue;
        const std::string type = ui::EventTypeName(wanted);
        entries.push_back(name + L":" + std::wstring(type.begin(), type.end()));
      }
      return true;
    });
  }
  std::vector<std::wstring> entries;
};

}  // namespace ui_window_test

#endif  // TESTS_UI_UI_WINDOW_TEST_UTIL_H_
