#include "ui/core/painter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "ui/core/global_resources.h"
#include "ui/core/opaque_fill.h"
#include "ui/utils/gdiplus_include.h"
#include "base/win/scoped_hdc.h"
#include "base/win/scoped_select_object.h"

namespace ui {

namespace {

// The face that older systems use for "system"; its vertical centring is one pixel high.
constexpr wchar_t kOldSystemFace[] = L"新宋体";
constexpr wchar_t kLineSample[] = L"测试";

int Width(const RECT& rect) {
  return rect.right - rect.left;
}

int Height(const RECT& rect) {
  return rect.bottom - rect.top;
}

bool Meets(const RECT& a, const RECT& b) {
  RECT overlap;
  return ::IntersectRect(&overlap, &a, &b) != FALSE;
}

// The fonts made while a ScopedTextFontCache lives, by their logical font and resolution.
struct CachedTextFont {
  LOGFONTW log_font;
  int dpi;
  std::unique_ptr<Gdiplus::Font> font;
  // The height of one line of the sample text in this font; negative until measured.
  Gdiplus::REAL line_height = -1;
};
// The outermost live cache's fonts. A plain pointer: with this toolchain's emulated
// thread-local storage, the destructor of a thread_local object runs at thread exit after the
// object's own storage has been freed, and a fault there leaves the threading runtime's key lock
// held, so the process hangs in exit.
thread_local std::vector<CachedTextFont>* g_text_fonts = nullptr;

// A text call's font: owned by the call, or lent by the active cache.
struct TextFont {
  std::unique_ptr<Gdiplus::Font> owned;
  Gdiplus::Font* font = nullptr;
  int cache_index = -1;  // the cache's entry for a lent font
};

// The font of a list entry, or the device context's current font when there is none.
TextFont MakeFont(HDC dc, int font_index) {
  TextFont result;
  HFONT handle = GlobalResources::GetFont(font_index);
  LOGFONTW log_font = {};
  if (!handle || ::GetObjectW(handle, sizeof(log_font), &log_font) != sizeof(log_font)) {
    result.owned = std::make_unique<Gdiplus::Font>(dc);
    result.font = result.owned.get();
    return result;
  }
  if (g_text_fonts == nullptr) {
    result.owned = std::make_unique<Gdiplus::Font>(dc, &log_font);
    result.font = result.owned.get();
    return result;
  }
  const int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
  std::vector<CachedTextFont>& fonts = *g_text_fonts;
  for (CachedTextFont& cached : fonts) {
    if (cached.dpi == dpi && std::memcmp(&cached.log_font, &log_font, sizeof(log_font)) == 0) {
      result.font = cached.font.get();
      result.cache_index = static_cast<int>(&cached - fonts.data());
      return result;
    }
  }
  fonts.push_back(CachedTextFont{log_font, dpi, std::make_unique<Gdiplus::Font>(dc, &log_font)});
  result.font = fonts.back().font.get();
  result.cache_index = static_cast<int>(fonts.size()) - 1;
  return result;
}

// The height of one line of the sample text in |font|: measured once while the font cache
// lends the font, since every single-line measure asks for it.
Gdiplus::REAL LineHeight(Gdiplus::Graphics& graphics, const TextFont& font,
                         const Gdiplus::StringFormat* format) {
  Gdiplus::REAL* kept =
      font.cache_index >= 0 ? &(*g_text_fonts)[font.cache_index].line_height : nullptr;
  if (kept != nullptr && *kept >= 0)
    return *kept;
  Gdiplus::RectF line;
  graphics.MeasureString(kLineSample, -1, font.font, Gdiplus::RectF(0, 0, 0, 0), format, &line);
  if (kept != nullptr)
    *kept = line.Height;
  return line.Height;
}

// Copies of the generic typographic format, the base of every text call.
std::unique_ptr<Gdiplus::StringFormat> MakeTypographicFormat() {
  return std::make_unique<Gdiplus::StringFormat>(Gdiplus::StringFormat::GenericTypographic());
}

// The start and end of band |index| (0 first, 1 middle, 2 last) of the span from |start| to
// |end| whose first and last bands are |first| and |last| long.
std::pair<LONG, LONG> Band(LONG start, LONG end, LONG first, LONG last, int index) {
  if (index == 0)
    return {start, start + first};
  if (index == 1)
    return {start + first, end - last};
  return {end - last, end};
}

// Part (column, row) of the nine-grid |corner| makes of |rect|.
RECT NineGridPart(const RECT& rect, const RECT& corner, int column, int row) {
  const auto x = Band(rect.left, rect.right, corner.left, corner.right, column);
  const auto y = Band(rect.top, rect.bottom, corner.top, corner.bottom, row);
  return RECT{x.first, y.first, x.second, y.second};
}

class StretchModeScope {
 public:
  StretchModeScope(HDC dc, int mode) : dc_(dc), old_(::SetStretchBltMode(dc, mode)) {}
  ~StretchModeScope() {
    if (old_)
      ::SetStretchBltMode(dc_, old_);
  }

 private:
  HDC dc_;
  int old_;
};

// Draws the middle part tile by tile; a tile of the last column or row is cut at the inner
// edge and takes only as much source as it covers.
void DrawTiles(HDC dc, bool layered, const RECT& paint, HDC source_dc, bool alpha, BYTE fade,
               const RECT& dest, const RECT& source, bool xtiled, bool ytiled) {
  const int tile_width = xtiled ? Width(source) : Width(dest);
  const int tile_height = ytiled ? Height(source) : Height(dest);
  if (tile_width <= 0 || tile_height <= 0)
    return;
  for (int top = dest.top; top < dest.bottom; top += tile_height) {
    const int bottom = std::min(top + tile_height, static_cast<int>(dest.bottom));
    for (int left = dest.left; left < dest.right; left += tile_width) {
      const int right = std::min(left + tile_width, static_cast<int>(dest.right));
      const RECT tile_dest = {left, top, right, bottom};
      if (!Meets(tile_dest, paint))
        continue;
      RECT tile_source = source;
      if (xtiled)
        tile_source.right = source.left + (right - left);
      if (ytiled)
        tile_source.bottom = source.top + (bottom - top);
      Painter::BlitPart(dc, layered, tile_dest, source_dc, tile_source, alpha, fade);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ScopedTextFontCache

struct ScopedTextFontCache::FontList {
  std::vector<CachedTextFont> fonts;
};

ScopedTextFontCache::ScopedTextFontCache() {
  if (g_text_fonts != nullptr)
    return;  // an outer scope keeps the fonts
  own_ = std::make_unique<FontList>();
  g_text_fonts = &own_->fonts;
}

ScopedTextFontCache::~ScopedTextFontCache() {
  if (own_ != nullptr)
    g_text_fonts = nullptr;
}

// ---------------------------------------------------------------------------------------------
// ScopedClip

ScopedClip::~ScopedClip() {
  if (!active_)
    return;
  ::SelectClipRgn(dc_, saved_region_.Get());
}

void ScopedClip::Clip(HDC dc, const RECT& rect) {
  if (active_)
    return;
  active_ = true;
  dc_ = dc;
  // Regions are in device coordinates.
  POINT origin = {0, 0};
  ::GetWindowOrgEx(dc, &origin);
  RECT device_rect = rect;
  ::OffsetRect(&device_rect, -origin.x, -origin.y);
  // Without a clip region GetClipRgn leaves the region untouched, so the rect is "saved".
  saved_region_.Reset(::CreateRectRgnIndirect(&device_rect));
  ::GetClipRgn(dc, saved_region_.Get());
  region_.Reset(::CreateRectRgnIndirect(&device_rect));
  ::ExtSelectClipRgn(dc, region_.Get(), RGN_AND);
}

// ---------------------------------------------------------------------------------------------
// Painter

void Painter::BlitPart(HDC dc, bool layered, const RECT& dest, HDC source_dc, const RECT& source,
                       bool alpha, BYTE fade) {
  const int dest_width = Width(dest);
  const int dest_height = Height(dest);
  const int source_width = Width(source);
  const int source_height = Height(source);
  if (layered || alpha || fade < 255 ||
      (dest_width == source_width && dest_height == source_height)) {
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, fade, AC_SRC_ALPHA};
    ::AlphaBlend(dc, dest.left, dest.top, dest_width, dest_height, source_dc, source.left,
                 source.top, source_width, source_height, blend);
  } else {
    ::StretchBlt(dc, dest.left, dest.top, dest_width, dest_height, source_dc, source.left,
                 source.top, source_width, source_height, SRCCOPY);
  }
}

void Painter::DrawImage(HDC dc, bool layered, const RECT& paint, HBITMAP bitmap, bool alpha,
                        const RECT& dest, const RECT& source, const RECT& corner, BYTE fade,
                        bool xtiled, bool ytiled) {
  if (!bitmap || !Meets(dest, paint))
    return;
  velt::ScopedCreateDC memory_dc = velt::CreateCompatibleDC(dc);
  velt::ScopedSelectObject select(memory_dc.Get(), bitmap);
  StretchModeScope stretch_mode(dc, HALFTONE);
  HDC source_dc = memory_dc.Get();

  // The middle.
  const RECT inner_dest = NineGridPart(dest, corner, 1, 1);
  const RECT inner_source = NineGridPart(source, corner, 1, 1);
  if (Meets(inner_dest, paint)) {
    if (!xtiled && !ytiled)
      BlitPart(dc, layered, inner_dest, source_dc, inner_source, alpha, fade);
    else
      DrawTiles(dc, layered, paint, source_dc, alpha, fade, inner_dest, inner_source, xtiled,
                ytiled);
  }

  // The eight border parts, row by row; a part whose corner size is 0 is left out.
  const bool has_column[3] = {corner.left > 0, true, corner.right > 0};
  const bool has_row[3] = {corner.top > 0, true, corner.bottom > 0};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if ((row == 1 && column == 1) || !has_row[row] || !has_column[column])
        continue;
      const RECT part_dest = NineGridPart(dest, corner, column, row);
      if (Meets(part_dest, paint)) {
        BlitPart(dc, layered, part_dest, source_dc, NineGridPart(source, corner, column, row),
                 alpha, fade);
      }
    }
  }
}

void Painter::DrawColor(HDC dc, const RECT& rect, DWORD color, BYTE fade) {
  DWORD argb = color;
  if (fade < 255) {
    const DWORD alpha = (color >> 24) * fade / 255;
    argb = (alpha << 24) | (color & 0x00FFFFFF);
  }
  if (FillOpaqueDirect(dc, rect, argb))
    return;
  Gdiplus::Graphics graphics(dc);
  Gdiplus::SolidBrush brush{Gdiplus::Color(argb)};
  graphics.FillRectangle(&brush, static_cast<Gdiplus::REAL>(rect.left),
                         static_cast<Gdiplus::REAL>(rect.top),
                         static_cast<Gdiplus::REAL>(Width(rect)),
                         static_cast<Gdiplus::REAL>(Height(rect)));
}

void Painter::DrawColorByName(HDC dc, const RECT& rect, const std::wstring& color_name,
                              BYTE fade) {
  if (color_name.empty())
    return;
  DrawColor(dc, rect, GlobalResources::GetTextColor(color_name), fade);
}

void Painter::DrawLine(HDC dc, const RECT& rect, int width, DWORD color) {
  Gdiplus::Graphics graphics(dc);
  Gdiplus::Pen pen(Gdiplus::Color(color), static_cast<Gdiplus::REAL>(width));
  graphics.DrawLine(&pen, static_cast<INT>(rect.left), static_cast<INT>(rect.top),
                    static_cast<INT>(rect.right), static_cast<INT>(rect.bottom));
}

void Painter::DrawText(HDC dc, const RECT& rect, const std::wstring& text, DWORD color,
                       int font_index, UINT style, BYTE fade, bool line_limit) {
  if (text.empty())
    return;
  Gdiplus::Graphics graphics(dc);
  const TextFont font = MakeFont(dc, font_index);
  Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(rect.left),
                        static_cast<Gdiplus::REAL>(rect.top),
                        static_cast<Gdiplus::REAL>(Width(rect)),
                        static_cast<Gdiplus::REAL>(Height(rect)));

  // Fully opaque text would wipe out what a layered window blends below it.
  int alpha = static_cast<int>((color >> 24) / 255.0 * fade);
  if (alpha >= 255)
    alpha = 254;
  Gdiplus::SolidBrush brush(Gdiplus::Color(static_cast<BYTE>(alpha), static_cast<BYTE>((color >> 16) & 0xFF),
                                           static_cast<BYTE>((color >> 8) & 0xFF),
                                           static_cast<BYTE>(color & 0xFF)));

  std::unique_ptr<Gdiplus::StringFormat> format = MakeTypographicFormat();
  if (style & DT_END_ELLIPSIS)
    format->SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
  INT flags = 0;
  if (style & DT_NOCLIP)
    flags |= Gdiplus::StringFormatFlagsNoClip;
  if (style & DT_SINGLELINE)
    flags |= Gdiplus::StringFormatFlagsNoWrap;
  if (line_limit)
    flags |= Gdiplus::StringFormatFlagsLineLimit;
  format->SetFormatFlags(flags);
  if (style & DT_CENTER)
    format->SetAlignment(Gdiplus::StringAlignmentCenter);
  else if (style & DT_RIGHT)
    format->SetAlignment(Gdiplus::StringAlignmentFar);
  else
    format->SetAlignment(Gdiplus::StringAlignmentNear);
  if (style & DT_VCENTER)
    format->SetLineAlignment(Gdiplus::StringAlignmentCenter);
  else if (style & DT_BOTTOM)
    format->SetLineAlignment(Gdiplus::StringAlignmentFar);
  else
    format->SetLineAlignment(Gdiplus::StringAlignmentNear);

  if (style & DT_VCENTER) {
    const FontInfo* info = GlobalResources::GetFontInfo(font_index);
    if (info && info->handle.IsValid() && info->face == kOldSystemFace && layout.Height >= info->size + 2)
      layout.Y += 1;
  }

  graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), font.font, layout,
                      format.get(), &brush);
}

RECT Painter::MeasureText(HDC dc, const std::wstring& text, int font_index, UINT style,
                          int width) {
  Gdiplus::Graphics graphics(dc);
  const TextFont font = MakeFont(dc, font_index);
  std::unique_ptr<Gdiplus::StringFormat> format = MakeTypographicFormat();
  format->SetFormatFlags((style & DT_SINGLELINE) ? Gdiplus::StringFormatFlagsNoWrap : 0);

  Gdiplus::RectF bounds;
  const Gdiplus::RectF unlimited(0, 0, 0, 0);
  if (width == -1) {
    graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), font.font, unlimited,
                           format.get(), &bounds);
  } else {
    // The format here depends on the single-line flag alone, so one line height per font.
    const Gdiplus::REAL height =
        (style & DT_SINGLELINE) ? LineHeight(graphics, font, format.get()) : 0;
    const Gdiplus::RectF layout(0, 0, static_cast<Gdiplus::REAL>(width), height);
    graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), font.font, layout,
                           format.get(), &bounds);
  }
  RECT result;
  result.left = static_cast<LONG>(bounds.X);
  result.top = static_cast<LONG>(bounds.Y);
  result.right = static_cast<LONG>(bounds.X + bounds.Width + 1);
  result.bottom = static_cast<LONG>(bounds.Y + bounds.Height + 1);
  return result;
}

}  // namespace ui
