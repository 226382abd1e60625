/*
 * The base annotation keeps its start, end and clip. The rectangle, ellipse and line units draw
 * between start and end with whatever pen the canvas has selected into the DC.
 */
#include "uikit/draw_unit.h"

#include <algorithm>

#include "base/win/scoped_select_object.h"

// Edges count as inside: (5, -3) in {0, 0, 100, 100} becomes (5, 0).
POINT ClampToRect(POINT point, const RECT& clip) {
  point.x = std::min(std::max(point.x, clip.left), clip.right);
  point.y = std::min(std::max(point.y, clip.top), clip.bottom);
  return point;
}

// Start and end both begin at the press point, so a unit that never gets AddPoint spans zero size.
DrawUnit::DrawUnit(int x, int y, const RECT& clip_rect)
    : start{x, y}, end{x, y}, clip(clip_rect) {}

void DrawUnit::AddPoint(int x, int y) { end = POINT{x, y}; }

void DrawUnitRectangle::Draw(HDC dc, HBITMAP, bool) {
  // The null brush makes the shape an outline only.
  velt::ScopedSelectObject brush(dc, ::GetStockObject(NULL_BRUSH));
  ::Rectangle(dc, start.x, start.y, end.x, end.y);
}

void DrawUnitEllipse::Draw(HDC dc, HBITMAP, bool) {
  velt::ScopedSelectObject brush(dc, ::GetStockObject(NULL_BRUSH));
  ::Ellipse(dc, start.x, start.y, end.x, end.y);
}

void DrawUnitLine::Draw(HDC dc, HBITMAP, bool) {
  ::MoveToEx(dc, start.x, start.y, nullptr);
  ::LineTo(dc, end.x, end.y);
}
