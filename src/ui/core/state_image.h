#ifndef UI_CORE_STATE_IMAGE_H_
#define UI_CORE_STATE_IMAGE_H_

#include <windows.h>

#include <map>
#include <string>

#include "ui/core/image.h"

namespace ui {

class Control;

// Look of a control by mouse state.
enum ControlState : int {
  kControlStateNormal = 0,
  kControlStateHot = 1,
  kControlStatePushed = 2,
  kControlStateDisabled = 3,
};

// Which set of state images: background and foreground, and the two selected kinds that check
// boxes paint while selected.
enum StateImageType : int {
  kStateImageBk = 0,
  kStateImageFore = 1,
  kStateImageSelectedBk = 2,
  kStateImageSelectedFore = 3,
};

// One image per state, drawn into the owner control.
class StateImage {
 public:
  explicit StateImage(Control* owner = nullptr) : owner_(owner) {}

  void SetOwner(Control* owner) { owner_ = owner; }
  Image& operator[](int state) { return images_[state]; }
  // The first image in state order (normal, hot, pushed, disabled) with a file name, or null.
  Image* GetImage();
  bool HasHotImage() const;
  // Draws the image of |state|, blending normal and hot while the owner fades its hot look.
  bool Paint(HDC dc, int state, const std::wstring& modify = std::wstring());
  void ClearCache();

 private:
  bool HasImage(int state) const;

  Control* owner_;
  std::map<int, Image> images_;
};

// The state images of every kind; all four kinds exist from construction.
class StateImageSet {
 public:
  explicit StateImageSet(Control* owner);

  StateImage& operator[](int kind) { return kinds_[kind]; }
  void SetImageString(int kind, int state, const std::wstring& text);
  std::wstring GetImageString(int kind, int state);
  // False when the kind has no entry.
  bool Paint(HDC dc, int kind, int state, const std::wstring& modify = std::wstring());
  // The first image of |kind| with a file name, in state order, or null.
  Image* GetImage(int kind);
  void ClearCache();

 private:
  std::map<int, StateImage> kinds_;
};

// A colour name per state, filled into the owner's rect.
class StateColorSet {
 public:
  explicit StateColorSet(Control* owner) : owner_(owner) {}

  std::wstring& operator[](int state) { return colors_[state]; }
  std::wstring GetColor(int state) const;
  bool HasHotColor() const { return !GetColor(kControlStateHot).empty(); }
  void SetColor(int state, const std::wstring& name) { colors_[state] = name; }
  void Paint(HDC dc, const RECT& rect, int state);

 private:
  Control* owner_;
  std::map<int, std::wstring> colors_;
};

}  // namespace ui

#endif  // UI_CORE_STATE_IMAGE_H_
