#ifndef UI_CORE_SHARED_FONT_H_
#define UI_CORE_SHARED_FONT_H_

#include <windows.h>

#include <memory>

#include "base/win/scoped_gdi_object.h"

namespace ui {

// A font handle that several font records may hold: the font is deleted with the last holder.
// Records of the same face, size and style share one GDI font, so a skin that names fonts
// again costs no new GDI object.
class SharedFont {
 public:
  SharedFont() = default;

  HFONT Get() const { return font_ ? font_->Get() : nullptr; }
  bool IsValid() const { return Get() != nullptr; }
  // Takes ownership of |font| (null: holds none) and lets the previous one go.
  void Reset(HFONT font = nullptr) {
    font_ = font ? std::make_shared<velt::ScopedFont>(font) : nullptr;
  }
  // Another holder of the font |other| holds.
  void ShareWith(const SharedFont& other) { font_ = other.font_; }

 private:
  std::shared_ptr<velt::ScopedFont> font_;
};

}  // namespace ui

#endif  // UI_CORE_SHARED_FONT_H_
