#ifndef UI_CORE_PAINTER_H_
#define UI_CORE_PAINTER_H_

#include <windows.h>

#include <memory>
#include <string>

#include "base/win/scoped_gdi_object.h"

namespace ui {

// Intersects a device context's clip region with a rect until the guard ends, then restores
// the saved region. A context that had no clip region stays clipped to the rect afterwards.
class ScopedClip {
 public:
  ScopedClip() = default;
  ScopedClip(const ScopedClip&) = delete;
  ScopedClip& operator=(const ScopedClip&) = delete;
  ~ScopedClip();

  void Clip(HDC dc, const RECT& rect);

 private:
  HDC dc_ = nullptr;
  velt::ScopedRegion region_;
  velt::ScopedRegion saved_region_;
  bool active_ = false;
};

// Keeps the GDI+ fonts that text calls make for as long as it lives (one paint of a window):
// making a font is the costly part of drawing or measuring a short text. Scopes nest; the
// outermost one frees the fonts, always before GDI+ can be shut down. UI thread only.
class ScopedTextFontCache {
 public:
  ScopedTextFontCache();
  ScopedTextFontCache(const ScopedTextFontCache&) = delete;
  ScopedTextFontCache& operator=(const ScopedTextFontCache&) = delete;
  ~ScopedTextFontCache();

 private:
  struct FontList;
  std::unique_ptr<FontList> own_;  // set on the outermost scope only
};

// Static drawing routines of the framework. Colours are ARGB (alpha in the top byte); a fade is
// a constant alpha (255 = none). Fonts are indexes into the global font list.
class Painter {
 public:
  Painter() = delete;

  // Draws |source| of |source_dc| onto |dest|: alpha-blended (constant alpha |fade|, per-pixel
  // source alpha) when |layered|, the image has alpha, the fade is below 255 or the size stays
  // the same; otherwise stretched with SRCCOPY.
  static void BlitPart(HDC dc, bool layered, const RECT& dest, HDC source_dc, const RECT& source,
                       bool alpha, BYTE fade);

  // Nine-grid drawing: the corner bands keep their size, the edges stretch in one direction,
  // the middle stretches or is tiled. Parts outside |paint| are skipped.
  static void DrawImage(HDC dc, bool layered, const RECT& paint, HBITMAP bitmap, bool alpha,
                        const RECT& dest, const RECT& source, const RECT& corner, BYTE fade,
                        bool xtiled, bool ytiled);

  static void DrawColor(HDC dc, const RECT& rect, DWORD color, BYTE fade = 255);
  // Nothing for an empty name; an undefined name resolves to 0 and paints nothing visible.
  static void DrawColorByName(HDC dc, const RECT& rect, const std::wstring& color_name,
                              BYTE fade = 255);
  // A line from (left, top) to (right, bottom).
  static void DrawLine(HDC dc, const RECT& rect, int width, DWORD color);

  // Text through GDI+ with DT_ style flags (DT_CENTER, DT_RIGHT, DT_VCENTER, DT_BOTTOM,
  // DT_SINGLELINE, DT_NOCLIP, DT_END_ELLIPSIS). Text is never drawn fully opaque. A font index
  // outside the list (or a placeholder) uses the device context's current font.
  static void DrawText(HDC dc, const RECT& rect, const std::wstring& text, DWORD color,
                       int font_index, UINT style, BYTE fade = 255, bool line_limit = false);

  // The bounds of |text|; |width| -1 measures without a layout limit, 0 means no width limit.
  // With DT_SINGLELINE the layout is one line high.
  static RECT MeasureText(HDC dc, const std::wstring& text, int font_index, UINT style,
                          int width = -1);
};

}  // namespace ui

#endif  // UI_CORE_PAINTER_H_
