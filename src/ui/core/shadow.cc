/*
 * Wraps a window's root control in a box whose padding is the shadow band and whose background is
 * the shadow image, and sizes the box so the root keeps its own fixed size. corner_ holds the
 * band, and GetShadowCorner reports it only while attached. AttachShadow must run first, because
 * MaximizedOrRestored does nothing until the box exists; after that it drops or restores the band
 * and the root's rounded clip.
 */
#include "ui/core/shadow.h"

#include "ui/core/box.h"
#include "ui/core/control.h"
#include "ui/core/placeholder.h"

namespace ui {

const wchar_t Shadow::kShadowImage[] = L"file='../public/bk/bk_shadow.png' corner='30,30,30,30'";

namespace {

RECT FullCorner() {
  return RECT{Shadow::kShadowWidth, Shadow::kShadowWidth, Shadow::kShadowWidth,
              Shadow::kShadowWidth};
}

}  // namespace

Shadow::Shadow() : corner_(FullCorner()) {}

RECT Shadow::GetShadowCorner() const {
  return attached_ ? corner_ : RECT{0, 0, 0, 0};
}

Control* Shadow::AttachShadow(Control* root) {
  if (!attached_ || root == nullptr)
    return root;
  shadow_box_ = new Box();
  shadow_box_->GetLayout()->SetPadding(GetShadowCorner());

  const RECT corner = GetShadowCorner();
  const int width = root->GetFixedWidth();
  // A fixed root grows by the band on both sides: 800 wide with 14 a side gives an 828-wide box.
  const int height = root->GetFixedHeight();
  // An auto-sized root keeps the box auto-sized; the box's padding then adds the band.
  if (width == kSizeAuto)
    shadow_box_->SetFixedWidth(kSizeAuto, false);
  else
    shadow_box_->SetFixedWidth(width + corner.left + corner.right, false);
  if (height == kSizeAuto)
    shadow_box_->SetFixedHeight(kSizeAuto);
  else
    shadow_box_->SetFixedHeight(height + corner.top + corner.bottom);

  root->SetBorderRound(SIZE{kRootBorderRound, kRootBorderRound});
  root->Invalidate();
  shadow_box_->Add(root);
  shadow_box_->SetBkImage(kShadowImage);
  return shadow_box_;
}

void Shadow::MaximizedOrRestored(bool maximized) {
  if (!attached_ || shadow_box_ == nullptr)
    return;
  corner_ = maximized ? RECT{0, 0, 0, 0} : FullCorner();
  shadow_box_->GetLayout()->SetPadding(GetShadowCorner());
  if (Control* content = shadow_box_->GetItemAt(0)) {
    const int round = maximized ? 0 : kRootBorderRound;
    content->SetBorderRound(SIZE{round, round});
    content->Invalidate();
  }
}

}  // namespace ui
