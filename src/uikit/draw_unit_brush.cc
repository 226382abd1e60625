/*
 * A free-hand stroke that keeps every distinct pointer position. Plain strokes join the points
 * with the DC's pen. Mosaic and frosted-glass strokes paint the filtered texture through a GDI+
 * texture brush, as a line plus a dot at each point. drawn_count records how far the last Draw
 * reached, so an incremental Draw adds only the new segments.
 */
#include <algorithm>
#include <memory>

#include "ui/utils/gdiplus_include.h"
#include "uikit/capture_tool.h"
#include "uikit/draw_unit.h"

namespace {

// The pen-wide square around |point| (clamped into the clip) where a textured stroke puts a dot.
Gdiplus::Rect GetDotRect(POINT point, const RECT& clip, int width) {
  const POINT p = ClampToRect(point, clip);
  return Gdiplus::Rect(p.x - width / 2, p.y - width / 2, width, width);
}

}  // namespace

DrawUnitBrush::DrawUnitBrush(int x, int y, const RECT& clip_rect)
    : DrawUnit(x, y, clip_rect), points{POINT{x, y}} {}

void DrawUnitBrush::AddPoint(int x, int y) {
  const POINT& last = points.back();
  // A pointer held still adds no duplicate points, so a stroke never holds zero-length segments.
  if (last.x == x && last.y == y)
    return;
  points.push_back(POINT{x, y});
  end = POINT{x, y};
}

void DrawUnitBrush::Draw(HDC dc, HBITMAP texture, bool incremental) {
  // An incremental Draw starts at the first point not yet drawn. Its first segment joins that
  // point to the one before, so the stroke stays joined.
  const int from = incremental ? drawn_count : 0;
  drew_segments = false;
  if (filter_kind == kFilterNone)
    DrawPlain(dc, from);
  else if (texture != nullptr && from < static_cast<int>(points.size()))
    DrawTextured(dc, texture, from);
  // This is set even when a textured stroke had no texture and drew nothing. Those points are then
  // skipped by later incremental draws.
  drawn_count = static_cast<int>(points.size());
}

void DrawUnitBrush::DrawPlain(HDC dc, int from) {
  // Segments need a previous point, so from 0 and from 1 both start at index 1. A single-point
  // plain stroke draws nothing.
  for (size_t i = std::max(from, 1); i < points.size(); ++i) {
    const POINT a = ClampToRect(points[i - 1], clip);
    const POINT b = ClampToRect(points[i], clip);
    ::MoveToEx(dc, a.x, a.y, nullptr);
    ::LineTo(dc, b.x, b.y);
    drew_segments = true;
  }
}

void DrawUnitBrush::DrawTextured(HDC dc, HBITMAP texture, int from) {
  Gdiplus::Graphics graphics(dc);
  Gdiplus::Bitmap picture(texture, nullptr);
  Gdiplus::TextureBrush brush(&picture, Gdiplus::WrapModeTile);
  Gdiplus::Pen pen(&brush, static_cast<Gdiplus::REAL>(pen_width));
  // The starting dot is painted only on a full redraw. Lines use raw points, while dots are
  // clamped into the clip.
  if (from == 0)
    graphics.FillEllipse(&brush, GetDotRect(points[0], clip, pen_width));
  for (size_t i = std::max(from, 1); i < points.size(); ++i) {
    graphics.DrawLine(&pen, static_cast<INT>(points[i - 1].x), static_cast<INT>(points[i - 1].y),
                      static_cast<INT>(points[i].x), static_cast<INT>(points[i].y));
    graphics.FillEllipse(&brush, GetDotRect(points[i], clip, pen_width));
    drew_segments = true;
  }
}
