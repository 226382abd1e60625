// The window's painting: arranging the tree, the off-screen surface, the alpha repair of a
// layered window and the update of the screen.
#include "ui/core/window.h"

#include <algorithm>

#include "base/log/log.h"
#include "base/win/scoped_paint.h"
#include "ui/core/box.h"
#include "ui/core/control.h"
#include "ui/core/painter.h"
#include "ui/core/size_limits.h"

namespace ui {

namespace {

// Bounds the re-arranging of single controls in one paint.
constexpr int kMaxArrangePasses = 100000;

RECT Intersect(const RECT& a, const RECT& b) {
  RECT out = {};
  if (!::IntersectRect(&out, &a, &b))
    return RECT{0, 0, 0, 0};
  return out;
}

bool IsLayeredStyle(HWND hwnd) {
  return (::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}

bool IsAutoSized(const Control* control) {
  return control->GetFixedWidth() == kSizeAuto || control->GetFixedHeight() == kSizeAuto;
}

}  // namespace

void Window::Invalidate(const RECT& rc) {
  // Before a tree is attached there is nothing to paint, and while the whole client waits for
  // its paint a part of it adds nothing: building a skin invalidates hundreds of times, each a
  // round trip to the window system.
  if (hwnd_ == nullptr || root_ == nullptr || whole_client_invalid_)
    return;
  ::InvalidateRect(hwnd_, &rc, FALSE);
  if (IsLayeredStyle(hwnd_))
    ::PostMessageW(hwnd_, WM_PAINT, 0, 0);
}

void Window::InvalidateWholeClient() {
  if (hwnd_ == nullptr || !::IsWindow(hwnd_))
    return;
  ::InvalidateRect(hwnd_, nullptr, FALSE);
  if (IsLayeredStyle(hwnd_))
    ::PostMessageW(hwnd_, WM_PAINT, 0, 0);
  whole_client_invalid_ = true;
}

void Window::SetRenderOffset(const POINT& offset) {
  render_offset_ = offset;
  if (root_ != nullptr)
    Invalidate(root_->GetPos());
}

void Window::SetWindowAlpha(int alpha) {
  if (root_ == nullptr)
    return;
  window_alpha_ = alpha;
  if (PresentAgain())
    return;
  const RECT pos = root_->GetPos();
  ::InvalidateRect(hwnd_, &pos, FALSE);
  if (IsLayeredStyle(hwnd_))
    ::PostMessageW(hwnd_, WM_PAINT, 0, 0);
}

void Window::FadeIn() {
#ifdef UI_SETUP_BUILD
  return;  // the setup programs' windows appear at once
#endif
  if (root_ == nullptr || !GlobalResources::IsNewSystem())
    return;
  AnimationPlayer* player = root_->GetAnimationSet().SetFadeAlpha(true);
  window_alpha_ = 0;
  if (player != nullptr) {
    auto step = BindWeak([this](int alpha) { SetWindowAlpha(alpha); });
    player->SetCallback([step](int alpha) { step(alpha); });
  }
  root_->SetVisibleAnimated(true);
}

void Window::AutoSizeToRoot(bool at_origin) {
  SIZE size = root_->EstimateSize(SIZE{99999, 99999});
  size.cx = std::max<LONG>(size.cx, root_->GetMinWidth());
  if (root_->GetMaxWidth() >= 0)
    size.cx = std::min<LONG>(size.cx, root_->GetMaxWidth());
  size.cy = std::max<LONG>(size.cy, root_->GetMinHeight());
  if (root_->GetMaxHeight() >= 0)
    size.cy = std::min<LONG>(size.cy, root_->GetMaxHeight());
  size = ClampWindowSize(size);
  if (at_origin) {
    ::MoveWindow(hwnd_, 0, 0, size.cx, size.cy, FALSE);
    return;
  }
  RECT window_rect = {};
  ::GetWindowRect(hwnd_, &window_rect);
  ::MoveWindow(hwnd_, window_rect.left, window_rect.top, size.cx, size.cy, TRUE);
}

void Window::ArrangeTree(const RECT& client) {
  if (root_->IsNeedsArrange()) {
    root_->SetPos(client);
    surface_.Free();  // the next paint makes one of the new size
    return;
  }
  for (int pass = 0; pass < kMaxArrangePasses; ++pass) {
    Control* pending = root_->FindControl(
        [](Control* control, void*) -> Control* {
          return control->IsNeedsArrange() ? control : nullptr;
        },
        nullptr, kFindVisible | kFindMeFirst);
    if (pending == nullptr)
      break;
    pending->SetPos(pending->GetPos());
  }
}

void Window::ArrangeIfNeeded(const RECT& client) {
  if (!arrange_needed_)
    return;
  arrange_needed_ = false;
  if (::IsRectEmpty(&client))
    return;
  ArrangeTree(client);
  if (first_layout_) {
    first_layout_ = false;
    FadeIn();
  }
}

bool Window::MakeSurface(const RECT& client) {
  layered_painting_ = !shadow_.IsShadowAttached();
  const SIZE size = {client.right - client.left, client.bottom - client.top};
  if (surface_.Make(paint_dc_.Get(), size))
    return true;
  if (size.cx > 0 && size.cy > 0)
    VLOG(LV_ERR, "[ui]no off-screen surface of %ldx%ld; frame left unpainted", size.cx, size.cy);
  return false;
}

// The system clips the invalid rect of a window partly off-screen at the screen edge; such a
// window must still be drawn whole into its layered image.
RECT Window::PaintAreaWithOffscreenEdges(RECT paint, const RECT& client,
                                         const RECT& window_rect) const {
  const int screen_width = ::GetSystemMetrics(SM_CXSCREEN);
  const int screen_height = ::GetSystemMetrics(SM_CYSCREEN);
  if (window_rect.left < 0 && paint.left == -window_rect.left)
    paint.left = client.left;
  if (window_rect.top < 0 && paint.top == -window_rect.top)
    paint.top = client.top;
  if (window_rect.right > screen_width && paint.right == screen_width - window_rect.left)
    paint.right = client.right;
  if (window_rect.bottom > screen_height && paint.bottom == screen_height - window_rect.top)
    paint.bottom = client.bottom;
  return paint;
}

void Window::Paint() {
  whole_client_invalid_ = false;
  if (::IsIconic(hwnd_)) {
    velt::ScopedPaint validate(hwnd_);
    return;
  }
  if (!paint_dc_.IsValid())
    paint_dc_.Reset(hwnd_);
  if (arrange_needed_ && root_ != nullptr && root_->IsNeedsArrange() && IsAutoSized(root_))
    AutoSizeToRoot(false);

  RECT paint = {};
  if (!::GetUpdateRect(hwnd_, &paint, FALSE) && !first_layout_)
    return;
  RECT client = {};
  ::GetClientRect(hwnd_, &client);
  RECT window_rect = {};
  ::GetWindowRect(hwnd_, &window_rect);
  paint = PaintAreaWithOffscreenEdges(paint, client, window_rect);

  velt::ScopedPaint scope(hwnd_);
  if (root_ == nullptr)
    return;
  ScopedTextFontCache text_fonts;
  // When this paint covers the whole client, what arranging invalidates is painted anyway.
  whole_client_invalid_ = !surface_.IsValid() || (arrange_needed_ && root_->IsNeedsArrange());
  ArrangeIfNeeded(client);
  whole_client_invalid_ = false;
  if (root_ == nullptr)  // a paint-time listener may have detached the tree
    return;
  if (!surface_.IsValid()) {
    if (!MakeSurface(client))
      return;
    paint = client;
  }
  surface_.Clear(paint);
  PaintTree(paint);
  RepairAlpha(paint);
  Present(scope.Get(), paint, client, window_rect);
}

void Window::PaintTree(const RECT& paint) {
  HDC dc = surface_.dc();
  POINT origin = {};
  ::GetWindowOrgEx(dc, &origin);
  RECT clip_rect = paint;
  ::OffsetRect(&clip_rect, -origin.x, -origin.y);
  ScopedClip clip;
  clip.Clip(dc, clip_rect);
  POINT saved = {};
  ::OffsetWindowOrgEx(dc, render_offset_.x, render_offset_.y, &saved);
  root_->Paint(dc, paint);
  ::SetWindowOrgEx(dc, saved.x, saved.y, nullptr);
}

void Window::Present(HDC target, const RECT& paint, const RECT& client, const RECT& window_rect) {
  if (!layered_) {
    ::BitBlt(target, paint.left, paint.top, paint.right - paint.left, paint.bottom - paint.top,
             surface_.dc(), paint.left, paint.top, SRCCOPY);
    return;
  }
  POINT position = {window_rect.left, window_rect.top};
  SIZE size = {client.right - client.left, client.bottom - client.top};
  POINT source = {0, 0};
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(window_alpha_), AC_SRC_ALPHA};
  ::UpdateLayeredWindow(hwnd_, nullptr, &position, &size, surface_.dc(), &source, 0, &blend,
                        ULW_ALPHA);
}

// A fade step changes only how the finished image is blended onto the screen. While nothing
// waits to be painted, that image goes up again as it stands: painting the whole tree anew for
// every step of a fade would cost a full frame each time. False when a paint must come first.
bool Window::PresentAgain() {
  if (!layered_ || !IsLayeredStyle(hwnd_) || !surface_.IsValid() || arrange_needed_ ||
      whole_client_invalid_ || !::IsWindowVisible(hwnd_) || ::IsIconic(hwnd_)) {
    return false;
  }
  RECT pending = {};
  if (::GetUpdateRect(hwnd_, &pending, FALSE))
    return false;
  RECT client = {};
  ::GetClientRect(hwnd_, &client);
  const SIZE size = surface_.size();
  if (client.right - client.left != size.cx || client.bottom - client.top != size.cy)
    return false;
  RECT window_rect = {};
  ::GetWindowRect(hwnd_, &window_rect);
  Present(nullptr, client, client, window_rect);
  return true;
}

// GDI drawing leaves the alpha of what it touches at 0; the parts of a layered image that must
// be opaque get their alpha back here.
void Window::RepairAlpha(const RECT& paint) {
  if (!surface_.IsValid() || root_ == nullptr)
    return;
  Box* root_box = root_->AsBox();
  const RECT content = root_box != nullptr ? root_box->GetContentPos() : root_->GetPos();
  if (shadow_.IsShadowAttached() && render_offset_.x == 0 && render_offset_.y == 0)
    RepairShadowedAlpha(paint, content);
  else
    RepairCustomShadowAlpha(paint, content);
}

// With the shadow attached everything inside the shadow band is opaque except the content's
// corners, which keep the alpha painted there (rounded corners).
void Window::RepairShadowedAlpha(const RECT& paint, const RECT& content) {
  const RECT region = Intersect(Intersect(paint, content), surface_.bounds());
  Box* root_box = root_->AsBox();
  RECT padding = {0, 0, 0, 0};
  if (root_box != nullptr && root_box->GetLayout() != nullptr)
    padding = root_box->GetLayout()->GetPadding();
  const RECT inset = {padding.left + 1, padding.top + 1, padding.right + 1, padding.bottom + 1};
  const RECT root_rect = root_->GetPos();
  // The cross of full rows and full columns between the corners.
  surface_.MakeOpaque(Intersect(region, RECT{region.left, inset.top, region.right,
                                             root_rect.bottom - inset.bottom}));
  surface_.MakeOpaque(Intersect(region, RECT{inset.left, region.top,
                                             root_rect.right - inset.right, region.bottom}));
}

void Window::RepairCustomShadowAlpha(const RECT& paint, const RECT& content) {
  const RECT& custom = custom_shadow_;
  if (custom.left <= 0 && custom.top <= 0 && custom.right <= 0 && custom.bottom <= 0)
    return;
  const RECT inner = {content.left + custom.left, content.top + custom.top,
                      content.right - custom.right, content.bottom - custom.bottom};
  surface_.MakeOpaque(Intersect(Intersect(paint, inner), surface_.bounds()));
}

}  // namespace ui
