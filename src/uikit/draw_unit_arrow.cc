/*
 * Builds an arrow's head as a triangle and draws the arrow as a shaft plus a polygon filled with
 * its colour. The head is first laid out on a horizontal arrow from start, then rotated by the
 * shaft's angle around start.
 */
#include <cmath>

#include "base/win/scoped_gdi_object.h"
#include "base/win/scoped_select_object.h"
#include "uikit/draw_unit.h"

namespace {

constexpr float kHalfPi = 1.57079632679f;

POINT Rotate(float x, float y, float x0, float y0, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return POINT{static_cast<LONG>(std::lround(x0 + c * (x - x0) - s * (y - y0))),
               static_cast<LONG>(std::lround(y0 + s * (x - x0) + c * (y - y0)))};
}

}  // namespace

bool ComputeArrowHead(POINT start, POINT end, int pen_width, float head_angle, POINT head[3]) {
  if (std::abs(start.x - end.x) <= 3 && std::abs(start.y - end.y) <= 3)
    return false;
  const int w = std::max(pen_width, 1);
  // The head grows with the pen: width 1 gives 5 + 5 = 10, width 2 gives 2 + 10 = 12, and width 5
  // gives 1 + 25 = 26.
  const int head_size = 5 / w + 5 * w;
  const float x0 = static_cast<float>(start.x), y0 = static_cast<float>(start.y);
  const float dx = static_cast<float>(end.x - start.x);
  const float dy = static_cast<float>(end.y - start.y);
  // A vertical arrow counts as pointing right by a hair, so its head points the right way.
  const float theta = dx == 0 ? (dy >= 0 ? kHalfPi : -kHalfPi) : std::atan(dy / dx);
  float len = std::sqrt(dx * dx + dy * dy);
  // atan only covers -pi/2 to pi/2, so an arrow pointing left takes a negative length; rotated by
  // theta, its tip still lands on end.
  if (dx < 0)
    len = -len;
  const float h = head_size * 0.5f;
  // back is how far the base corners sit from the tip along the shaft, set by half the head angle.
  // It is negated for rightward arrows so the base always falls behind the tip.
  float back = h / std::tan(head_angle * 0.5f);
  if (dx >= 0)
    back = -back;
  const float tip_x = std::round(x0 + len);
  head[0] = Rotate(tip_x, y0, x0, y0, theta);
  head[1] = Rotate(std::round(tip_x + back), std::round(y0 - h), x0, y0, theta);
  head[2] = Rotate(std::round(tip_x + back), std::round(y0 + h), x0, y0, theta);
  return true;
}

DrawUnitArrow::DrawUnitArrow(int x, int y, const RECT& clip_rect, int size, float angle)
    : DrawUnit(x, y, clip_rect), head_size(size), head_angle(angle) {}

void DrawUnitArrow::Draw(HDC dc, HBITMAP, bool) {
  velt::ScopedBrush fill(::CreateSolidBrush(color));
  velt::ScopedSelectObject brush(dc, fill.Get());
  POINT head[3];
  // An arrow of 3 pixels or less in both directions draws nothing, not even its shaft.
  if (!ComputeArrowHead(start, end, pen_width, head_angle, head))
    return;
  ::MoveToEx(dc, start.x, start.y, nullptr);
  ::LineTo(dc, end.x, end.y);
  ::Polygon(dc, head, 3);
}
