/*
 * Picks and draws a control's look per state. StateImage maps states to images and falls back from
 * pushed to hot to normal, and from disabled to normal. StateImageSet holds one StateImage per
 * kind, all made with the owner at construction, and StateColorSet does the same for colour names.
 * While the owner's hot animation runs, normal and hot are blended by the owner's hot alpha.
 * Indexing with operator[] creates an empty entry for a missing state.
 */
#include "ui/core/state_image.h"

#include "ui/core/control.h"
#include "ui/core/painter.h"

namespace ui {

// ---------------------------------------------------------------------------------------------
// StateImage

bool StateImage::HasImage(int state) const {
  const auto it = images_.find(state);
  // Counts only an image with a non-empty image string, while GetImage looks at the file name.
  return it != images_.end() && !it->second.image_string.empty();
}

bool StateImage::HasHotImage() const {
  return HasImage(kControlStateHot);
}

Image* StateImage::GetImage() {
  for (int state = kControlStateNormal; state <= kControlStateDisabled; ++state) {
    const auto it = images_.find(state);
    if (it != images_.end() && !it->second.file.empty())
      return &it->second;
  }
  return nullptr;
}

void StateImage::ClearCache() {
  for (auto& entry : images_)
    entry.second.ClearCache();
}

bool StateImage::Paint(HDC dc, int state, const std::wstring& modify) {
  if (!owner_)
    return false;
  if (owner_->HasHotAnimation() &&
      (state == kControlStateNormal || state == kControlStateHot)) {
    Image& normal = images_[kControlStateNormal];
    Image& hot = images_[kControlStateHot];
    // Hot alpha as a fraction: with alpha 128, hot fade 200 and normal fade 100, the shared
    // picture draws at fade 150.
    const double x = owner_->GetHotAlpha() / 255.0;
    if (!normal.file.empty() && normal.file == hot.file &&
        ::EqualRect(&normal.source, &hot.source)) {
      // One picture for both looks: only its fade moves.
      const int fade = static_cast<int>(hot.fade * x + normal.fade * (1 - x));
      return owner_->DrawImage(dc, hot, modify, fade);
    }
    // For different pictures, normal is drawn at its own fade and hot over it scaled by hot alpha,
    // so a hot fade of 255 at alpha 128 gives 128.
    const bool drawn = owner_->DrawImage(dc, normal, modify, normal.fade);
    const int hot_fade = hot.fade * owner_->GetHotAlpha() / 255;
    const bool hot_drawn = owner_->DrawImage(dc, hot, modify, hot_fade);
    return drawn || hot_drawn;
  }
  int use_state = state;
  if (use_state == kControlStatePushed && !HasImage(kControlStatePushed)) {
    use_state = kControlStateHot;
    // Pushed falls back to hot at full fade, and the hot fade stays 255 for later paints.
    images_[kControlStateHot].fade = 255;
  }
  if (use_state == kControlStateHot && !HasImage(kControlStateHot))
    use_state = kControlStateNormal;
  if (use_state == kControlStateDisabled && !HasImage(kControlStateDisabled))
    use_state = kControlStateNormal;
  // This may create an empty entry for the chosen state, which DrawImage receives as it is.
  Image& image = images_[use_state];
  return owner_->DrawImage(dc, image, modify, image.fade);
}

// ---------------------------------------------------------------------------------------------
// StateImageSet

StateImageSet::StateImageSet(Control* owner) {
  // All four kinds exist from the start, so Paint and GetImage fail only for a kind outside them.
  for (int kind = kStateImageBk; kind <= kStateImageSelectedFore; ++kind)
    kinds_.emplace(kind, StateImage(owner));
}

void StateImageSet::SetImageString(int kind, int state, const std::wstring& text) {
  kinds_[kind][state].SetImageString(text);
}

std::wstring StateImageSet::GetImageString(int kind, int state) {
  return kinds_[kind][state].image_string;
}

bool StateImageSet::Paint(HDC dc, int kind, int state, const std::wstring& modify) {
  const auto it = kinds_.find(kind);
  if (it == kinds_.end())
    return false;
  return it->second.Paint(dc, state, modify);
}

Image* StateImageSet::GetImage(int kind) {
  const auto it = kinds_.find(kind);
  if (it == kinds_.end())
    return nullptr;
  return it->second.GetImage();
}

void StateImageSet::ClearCache() {
  for (auto& entry : kinds_)
    entry.second.ClearCache();
}

// ---------------------------------------------------------------------------------------------
// StateColorSet

std::wstring StateColorSet::GetColor(int state) const {
  const auto it = colors_.find(state);
  return it == colors_.end() ? std::wstring() : it->second;
}

void StateColorSet::Paint(HDC dc, const RECT& rect, int state) {
  // The animated path needs a hot colour. Normal is drawn opaque and hot over it at the owner's
  // alpha, capped at 255 and skipped at 0 or below.
  if (owner_ && owner_->HasHotAnimation() &&
      (state == kControlStateNormal || state == kControlStateHot) && HasHotColor()) {
    const std::wstring normal = GetColor(kControlStateNormal);
    if (!normal.empty())
      Painter::DrawColorByName(dc, rect, normal, 255);
    const int hot_alpha = owner_->GetHotAlpha();
    if (hot_alpha > 0)
      Painter::DrawColorByName(dc, rect, GetColor(kControlStateHot),
                               static_cast<BYTE>(hot_alpha > 255 ? 255 : hot_alpha));
    return;
  }
  // Same fallback as the images; a state whose colour stays empty draws nothing.
  int use_state = state;
  if (use_state == kControlStatePushed && GetColor(kControlStatePushed).empty())
    use_state = kControlStateHot;
  if (use_state == kControlStateHot && GetColor(kControlStateHot).empty())
    use_state = kControlStateNormal;
  if (use_state == kControlStateDisabled && GetColor(kControlStateDisabled).empty())
    use_state = kControlStateNormal;
  const std::wstring color = GetColor(use_state);
  if (!color.empty())
    Painter::DrawColorByName(dc, rect, color, 255);
}

}  // namespace ui
