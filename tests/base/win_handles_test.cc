/*
 * Tests the owning wrappers for Windows kernel handles, GDI objects, device contexts, windows and
 * COM pointers by checking the system's own view of each raw handle before and after the wrapper
 * lets go. The helpers ask the system directly whether a kernel handle or GDI object still exists,
 * so the tests observe real closing rather than relying on the wrappers' IsValid. Each test
 * creates its own objects: windows are small hidden STATIC popups, and a local IUnknown with a
 * plain counter makes reference counts readable.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <utility>

#include "base/win/scoped_com_ptr.h"
#include "base/win/scoped_gdi_object.h"
#include "base/win/scoped_handle.h"
#include "base/win/scoped_hdc.h"
#include "base/win/scoped_paint.h"
#include "base/win/scoped_select_object.h"
#include "base/win/scoped_window.h"

namespace {

// GetHandleInformation fails on a closed handle value, so a false result after a wrapper's scope
// shows the wrapper closed it.
bool KernelHandleOpen(HANDLE handle) {
  DWORD flags = 0;
  return ::GetHandleInformation(handle, &flags) != FALSE;
}

// GetObjectType returns 0 for a handle that names no live GDI object, which is how the tests see a
// deletion.
bool GdiObjectAlive(HGDIOBJ object) {
  return ::GetObjectType(object) != 0;
}

HANDLE NewEvent() {
  return ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

TEST(WinHandlesTest, KernelHandleClosedOnResetAndScopeEnd) {
  HANDLE raw = NewEvent();
  {
    velt::ScopedHandle handle(raw);
    EXPECT_TRUE(handle.IsValid());
    EXPECT_EQ(handle.Get(), raw);
  }
  EXPECT_FALSE(KernelHandleOpen(raw));

  HANDLE first = NewEvent();
  HANDLE second = NewEvent();
  velt::ScopedHandle handle(first);
  // Reset with a new handle must close the old one and keep the new one open.
  handle.Reset(second);
  EXPECT_FALSE(KernelHandleOpen(first));
  EXPECT_TRUE(KernelHandleOpen(second));
  handle.Reset();
  EXPECT_FALSE(handle.IsValid());
  EXPECT_FALSE(KernelHandleOpen(second));
}

// Win32 reports failure with both null and INVALID_HANDLE_VALUE, so both must read as no handle,
// as must default-constructed wrappers.
TEST(WinHandlesTest, FailureValuesMeanNone) {
  EXPECT_FALSE(velt::ScopedHandle(INVALID_HANDLE_VALUE).IsValid());
  EXPECT_FALSE(velt::ScopedHandle(nullptr).IsValid());
  EXPECT_FALSE(velt::ScopedFindHandle().IsValid());
  EXPECT_FALSE(velt::ScopedFindHandle(INVALID_HANDLE_VALUE).IsValid());
  EXPECT_FALSE(velt::ScopedBitmap().IsValid());
  EXPECT_FALSE(velt::ScopedWindow().IsValid());
}

TEST(WinHandlesTest, MoveHandsOwnershipOverOnce) {
  HANDLE raw = NewEvent();
  velt::ScopedHandle from(raw);
  velt::ScopedHandle to(std::move(from));
  EXPECT_FALSE(from.IsValid());  // NOLINT(bugprone-use-after-move): the moved-from state is the point
  EXPECT_EQ(to.Get(), raw);

  velt::ScopedHandle other(NewEvent());
  HANDLE replaced = other.Get();
  // Move-assignment must close the handle the target held, then take raw without closing it.
  other = std::move(to);
  EXPECT_FALSE(KernelHandleOpen(replaced));
  EXPECT_EQ(other.Get(), raw);
  EXPECT_TRUE(KernelHandleOpen(raw));
}

TEST(WinHandlesTest, ReleaseLeavesTheHandleToTheCaller) {
  HANDLE raw = NewEvent();
  {
    velt::ScopedHandle handle(raw);
    // Release returns the raw handle and gives up ownership, so the end of the scope must not
    // close it; the test closes it itself.
    EXPECT_EQ(handle.Release(), raw);
    EXPECT_FALSE(handle.IsValid());
  }
  EXPECT_TRUE(KernelHandleOpen(raw));
  ::CloseHandle(raw);
}

TEST(WinHandlesTest, GdiObjectsOfEveryKindAreDeleted) {
  struct Case {
    const char* kind;
    HGDIOBJ object;
  };
  const Case cases[] = {
      {"brush", ::CreateSolidBrush(RGB(1, 2, 3))},
      {"pen", ::CreatePen(PS_SOLID, 1, RGB(1, 2, 3))},
      {"region", ::CreateRectRgn(0, 0, 5, 5)},
      {"bitmap", ::CreateBitmap(4, 4, 1, 32, nullptr)},
      {"font", ::CreateFontW(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_TRUE(GdiObjectAlive(c.object));
    { velt::ScopedGdiObject<HGDIOBJ> owner(c.object); }
    // Leaving the block must have deleted the object, whatever its kind, through the one
    // HGDIOBJ-typed owner.
    EXPECT_FALSE(GdiObjectAlive(c.object));
  }
}

TEST(WinHandlesTest, SelectObjectRestoresThePreviousObject) {
  velt::ScopedCreateDC dc = velt::CreateCompatibleDC(nullptr);
  ASSERT_TRUE(dc.IsValid());
  // This is the bitmap a fresh memory DC holds before any selection, which the select scope must
  // put back.
  const HGDIOBJ original = ::GetCurrentObject(dc.Get(), OBJ_BITMAP);
  velt::ScopedBitmap bitmap(::CreateBitmap(8, 8, 1, 32, nullptr));
  {
    velt::ScopedSelectObject select(dc.Get(), bitmap.Get());
    EXPECT_TRUE(select.IsValid());
    EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_BITMAP), bitmap.Get());
  }
  EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_BITMAP), original);
}

TEST(WinHandlesTest, CreatedDCIsDeleted) {
  HDC raw = nullptr;
  {
    velt::ScopedCreateDC dc = velt::CreateCompatibleDC(nullptr);
    raw = dc.Get();
    EXPECT_EQ(::GetObjectType(raw), static_cast<DWORD>(OBJ_MEMDC));
  }
  // A result of 0 means the handle no longer names a GDI object, so the DC was deleted and not
  // merely released.
  EXPECT_EQ(::GetObjectType(raw), 0u);
}

HWND NewWindow() {
  return ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 40, 30, nullptr, nullptr,
                           ::GetModuleHandleW(nullptr), nullptr);
}

TEST(WinHandlesTest, WindowDestroyedAndAlreadyDestroyedWindowSkipped) {
  HWND raw = NewWindow();
  ASSERT_NE(raw, nullptr);
  { velt::ScopedWindow window(raw); }
  EXPECT_FALSE(::IsWindow(raw));

  // The window is destroyed behind the owner's back, so the owner later holds a handle the system
  // no longer knows.
  velt::ScopedWindow gone(NewWindow());
  ::DestroyWindow(gone.Get());
  gone.Reset();  // must not fail on a window the system already took
  EXPECT_FALSE(gone.IsValid());
}

TEST(WinHandlesTest, PaintScopeValidatesTheUpdateRegion) {
  velt::ScopedWindow window(NewWindow());
  ::ShowWindow(window.Get(), SW_SHOWNOACTIVATE);  // a hidden window has nothing to update
  ::InvalidateRect(window.Get(), nullptr, FALSE);
  ASSERT_TRUE(::GetUpdateRect(window.Get(), nullptr, FALSE));
  {
    velt::ScopedPaint paint(window.Get());
    EXPECT_TRUE(paint.IsValid());
  }
  EXPECT_FALSE(::GetUpdateRect(window.Get(), nullptr, FALSE));
}

TEST(WinHandlesTest, WindowDCIsReleasedToItsWindow) {
  velt::ScopedWindow window(NewWindow());
  velt::ScopedGetDC dc(window.Get());
  EXPECT_TRUE(dc.IsValid());
  EXPECT_EQ(dc.window(), window.Get());
  EXPECT_EQ(::WindowFromDC(dc.Get()), window.Get());
  dc.Reset();
  EXPECT_FALSE(dc.IsValid());
}

// Counts references the way a COM object does.
class CountedUnknown : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Release only counts down and never deletes, so the object can live on the stack and its count
  // can still be read after it reaches 0.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  ULONG references = 1;
};

TEST(WinHandlesTest, ComPointerReleasesItsOneReference) {
  CountedUnknown object;
  {
    velt::ScopedComPtr<IUnknown> pointer(&object);
    velt::ScopedComPtr<IUnknown> moved(std::move(pointer));
    // The move neither adds nor drops a reference, so the count is still 1.
    EXPECT_EQ(object.references, 1u);
  }
  // Both wrappers are gone and exactly one Release happened, taking the count from 1 to 0.
  EXPECT_EQ(object.references, 0u);

  CountedUnknown kept;
  velt::ScopedComPtr<IUnknown> pointer(&kept);
  // Release hands the raw pointer back without calling the object's Release, so its count stays at
  // 1.
  EXPECT_EQ(pointer.Release(), &kept);
  EXPECT_EQ(kept.references, 1u);
}

}  // namespace
