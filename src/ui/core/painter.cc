#include "ui/core/painter.h"

#include <algorithm>
#include <memory>

#include "ui/core/global_resources.h"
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

// The font of a list entry, or the device context's current font when there is none.
std::unique_ptr<Gdiplus::Font> MakeFont(HDC dc, int font_index) {
  HFONT handle = GlobalResources::GetFont(font_index);
  LOGFONTW log_font = {};
  if (handle && ::GetObjectW(handle, sizeof(log_font), &log_font) == sizeof(log_font))
    return std::make_unique<Gdiplus::Font>(dc, &log_font);
  return std::make_unique<Gdiplus::Font>(dc);
}

// Copies of the generic typographic format, the base of every text call.
std::unique_ptr<Gdiplus::StringFormat> MakeTypographicFormat() {
  return std::make_unique<Gdiplus::StringFormat>(Gdiplus::StringFormat::GenericTypographic());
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

  auto part = [&](const RECT& part_dest, const RECT& part_source) {
    if (Meets(part_dest, paint))
      BlitPart(dc, layered, part_dest, source_dc, part_source, alpha, fade);
  };

  // The middle.
  const RECT inner_dest = {dest.left + corner.left, dest.top + corner.top,
                           dest.right - corner.right, dest.bottom - corner.bottom};
  const RECT inner_source = {source.left + corner.left, source.top + corner.top,
                             source.right - corner.right, source.bottom - corner.bottom};
  if (Meets(inner_dest, paint)) {
    if (!xtiled && !ytiled)
      BlitPart(dc, layered, inner_dest, source_dc, inner_source, alpha, fade);
    else
      DrawTiles(dc, layered, paint, source_dc, alpha, fade, inner_dest, inner_source, xtiled,
                ytiled);
  }

  // The eight border parts.
  if (corner.left > 0 && corner.top > 0) {
    part({dest.left, dest.top, dest.left + corner.left, dest.top + corner.top},
         {source.left, source.top, source.left + corner.left, source.top + corner.top});
  }
  if (corner.top > 0) {
    part({dest.left + corner.left, dest.top, dest.right - corner.right, dest.top + corner.top},
         {source.left + corner.left, source.top, source.right - corner.right,
          source.top + corner.top});
  }
  if (corner.right > 0 && corner.top > 0) {
    part({dest.right - corner.right, dest.top, dest.right, dest.top + corner.top},
         {source.right - corner.right, source.top, source.right, source.top + corner.top});
  }
  if (corner.left > 0) {
    part({dest.left, dest.top + corner.top, dest.left + corner.left, dest.bottom - corner.bottom},
         {source.left, source.top + corner.top, source.left + corner.left,
          source.bottom - corner.bottom});
  }
  if (corner.right > 0) {
    part({dest.right - corner.right, dest.top + corner.top, dest.right,
          dest.bottom - corner.bottom},
         {source.right - corner.right, source.top + corner.top, source.right,
          source.bottom - corner.bottom});
  }
  if (corner.left > 0 && corner.bottom > 0) {
    part({dest.left, dest.bottom - corner.bottom, dest.left + corner.left, dest.bottom},
         {source.left, source.bottom - corner.bottom, source.left + corner.left, source.bottom});
  }
  if (corner.bottom > 0) {
    part({dest.left + corner.left, dest.bottom - corner.bottom, dest.right - corner.right,
          dest.bottom},
         {source.left + corner.left, source.bottom - corner.bottom, source.right - corner.right,
          source.bottom});
  }
  if (corner.right > 0 && corner.bottom > 0) {
    part({dest.right - corner.right, dest.bottom - corner.bottom, dest.right, dest.bottom},
         {source.right - corner.right, source.bottom - corner.bottom, source.right,
          source.bottom});
  }
}

void Painter::DrawColor(HDC dc, const RECT& rect, DWORD color, BYTE fade) {
  DWORD argb = color;
  if (fade < 255) {
    const DWORD alpha = (color >> 24) * fade / 255;
    argb = (alpha << 24) | (color & 0x00FFFFFF);
  }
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
  std::unique_ptr<Gdiplus::Font> font = MakeFont(dc, font_index);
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

  graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), font.get(), layout,
                      format.get(), &brush);
}

RECT Painter::MeasureText(HDC dc, const std::wstring& text, int font_index, UINT style,
                          int width) {
  Gdiplus::Graphics graphics(dc);
  std::unique_ptr<Gdiplus::Font> font = MakeFont(dc, font_index);
  std::unique_ptr<Gdiplus::StringFormat> format = MakeTypographicFormat();
  format->SetFormatFlags((style & DT_SINGLELINE) ? Gdiplus::StringFormatFlagsNoWrap : 0);

  Gdiplus::RectF bounds;
  const Gdiplus::RectF unlimited(0, 0, 0, 0);
  if (width == -1) {
    graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), font.get(), unlimited,
                           format.get(), &bounds);
  } else {
    Gdiplus::REAL height = 0;
    if (style & DT_SINGLELINE) {
      Gdiplus::RectF line;
      graphics.MeasureString(kLineSample, -1, font.get(), unlimited, format.get(), &line);
      height = line.Height;
    }
    const Gdiplus::RectF layout(0, 0, static_cast<Gdiplus::REAL>(width), height);
    graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), font.get(), layout,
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
