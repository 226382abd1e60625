/*
 * Implements the selection geometry on Win32 RECTs whose right and bottom edges count as inside.
 * Hit tests and drags work on the raw rectangle the window keeps, while the chrome and bar
 * placement expect it clamped and normalised. The codes from HitTestSelection feed both ApplyDrag
 * and HitCursorId, so all three have to agree on them.
 */
#include "uikit/capture_selection.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Tolerance on each side of an edge, so a band 7 pixels wide grabs it.
constexpr int kNear = 3;
// Offset from an anchor to the handle image's top-left corner; with a width of 9, the anchor falls
// on the image's centre column.
constexpr int kHandleHalf = 4;
// The middle handles appear only on a side longer than this.
constexpr int kMiddleHandleMinSide = 18;
constexpr int kSizeTipWidth = 75;
constexpr int kSizeTipHeight = 40;

bool Near(int a, int b) { return std::abs(a - b) <= kNear; }

ChromePiece Piece(int x, int y, int width, int height, bool visible) {
  return ChromePiece{x, y, width, height, visible};
}

ChromePiece Handle(int anchor_x, int anchor_y, bool visible) {
  return Piece(anchor_x - kHandleHalf, anchor_y - kHandleHalf, 9, 10, visible);
}

}  // namespace

RECT NormalizeSelection(const RECT& selection) {
  RECT r = selection;
  if (r.left > r.right)
    std::swap(r.left, r.right);
  if (r.top > r.bottom)
    std::swap(r.top, r.bottom);
  return r;
}

RECT ClampSelection(const RECT& selection, const RECT& client) {
  RECT r = NormalizeSelection(selection);
  r.left = std::max(r.left, client.left);
  r.right = std::min(r.right, client.right);
  r.top = std::max(r.top, client.top);
  r.bottom = std::min(r.bottom, client.bottom);
  return r;
}

// Tests run in priority order: corners first, then left, top and right. With c = {100, 100, 300,
// 200}, (102, 198) grabs HitBottomLeft, (97, 150) grabs HitLeft from outside, (150, 203) grabs
// HitBottom, and (150, 150) grabs HitMove.
int HitTestSelection(const RECT& c, int x, int y, const RECT* toolbar) {
  if (toolbar != nullptr && x >= toolbar->left && x <= toolbar->right && y >= toolbar->top &&
      y <= toolbar->bottom)
    return HitNone;
  const bool near_l = Near(x, c.left), near_r = Near(x, c.right);
  const bool near_t = Near(y, c.top), near_b = Near(y, c.bottom);
  const bool in_y = y >= c.top && y <= c.bottom;
  if (near_l && near_t) return HitTopLeft;
  if (near_r && near_t) return HitTopRight;
  if (near_l && near_b) return HitBottomLeft;
  if (near_r && near_b) return HitBottomRight;
  if (near_l && in_y) return HitLeft;
  if (near_t && x >= c.left && x <= c.right) return HitTop;
  if (near_r && in_y) return HitRight;
  // From here on only the bottom edge and the interior remain, and both are limited to the
  // selection's columns.
  if (x < c.left || x > c.right) return HitNone;
  if (near_b) return HitBottom;
  if (in_y) return HitMove;
  return HitNone;
}

// Edges jump to the cursor rather than moving by the delta, so left can pass right until the
// window normalises on release. Only HitMove uses the delta: a move from (10, 10) to (15, 12)
// shifts the rectangle by (5, 2). Unknown codes leave it unchanged.
void ApplyDrag(RECT* s, int x, int y, int last_x, int last_y, int code) {
  switch (code) {
    case HitMove:
      OffsetRect(s, x - last_x, y - last_y);
      break;
    case HitLeft: s->left = x; break;
    case HitRight: s->right = x; break;
    case HitTop: s->top = y; break;
    case HitBottom: s->bottom = y; break;
    case HitTopRight: s->right = x; s->top = y; break;
    case HitTopLeft: s->left = x; s->top = y; break;
    case HitBottomRight: s->right = x; s->bottom = y; break;
    case HitBottomLeft: s->left = x; s->bottom = y; break;
    // Nothing grabbed: the rectangle collapses to the cursor point.
    case HitNone: *s = RECT{x, y, x, y}; break;
    default: break;
  }
}

LPCWSTR HitCursorId(int code) {
  switch (code) {
    case HitMove: return IDC_SIZEALL;
    case HitLeft:
    case HitRight: return IDC_SIZEWE;
    case HitTop:
    case HitBottom: return IDC_SIZENS;
    case HitTopRight:
    case HitBottomLeft: return IDC_SIZENESW;
    case HitTopLeft:
    case HitBottomRight: return IDC_SIZENWSE;
    default: return IDC_ARROW;
  }
}

SelectionChrome ComputeSelectionChrome(const RECT& c, const RECT& client) {
  const int w = c.right - c.left;
  const int h = c.bottom - c.top;
  // A line with a width of 0 but some height still counts as an area and gets its chrome.
  const bool area = w > 0 || h > 0;
  SelectionChrome chrome;
  chrome.left_panel_width = c.left - client.left;
  chrome.top_panel_height = c.top - client.top;
  // The edges are drawn on the selection's last row and column, so the veil starts after them.
  chrome.right_panel_width = client.right - c.right - (area ? 1 : 0);
  chrome.bottom_panel_height = client.bottom - c.bottom - (area ? 1 : 0);

  chrome.lines[kLineLeft] = Piece(c.left, c.top, 1, h, area);
  chrome.lines[kLineRight] = Piece(c.right, c.top, 1, h, area);
  chrome.lines[kLineTop] = Piece(c.left, c.top, w, 1, area);
  chrome.lines[kLineBottom] = Piece(c.left, c.bottom, w, 1, area);

  // Halves round down: a width of 37 puts mid_x at left + 18.
  const int mid_x = c.left + (w >> 1);
  const int mid_y = c.top + (h >> 1);
  const bool tall = area && h > kMiddleHandleMinSide;
  const bool wide = area && w > kMiddleHandleMinSide;
  chrome.handles[kHandleTopLeft] = Handle(c.left, c.top, area);
  chrome.handles[kHandleTopRight] = Handle(c.right, c.top, area);
  chrome.handles[kHandleBottomLeft] = Handle(c.left, c.bottom, area);
  chrome.handles[kHandleBottomRight] = Handle(c.right, c.bottom, area);
  chrome.handles[kHandleLeft] = Handle(c.left, mid_y, tall);
  chrome.handles[kHandleRight] = Handle(c.right, mid_y, tall);
  chrome.handles[kHandleTop] = Handle(mid_x, c.top, wide);
  chrome.handles[kHandleBottom] = Handle(mid_x, c.bottom, wide);
  return chrome;
}

// Example: c = {100, 100, 300, 700}, a 400 x 30 bar and a screen 720 high give width 400 and left
// max(300 - 400, 0) = 0. Then 708 + 30 + 4 passes 720, so top becomes 100 - 30 - 8 = 62.
RECT ComputeToolbarRect(const RECT& c, int toolbar_width, int toolbar_height,
                        int screen_height) {
  const int width = std::max<int>(c.right - c.left, toolbar_width);
  const int left = std::max<int>(c.right - width, 0);
  int top = c.bottom + 8;
  // The bar needs 4 pixels below it before the screen's bottom.
  if (top + toolbar_height + 4 > screen_height) {
    top = c.top - toolbar_height - 8;
    if (top < 0)
      top = c.bottom - toolbar_height - 8;
  }
  return RECT{left, top, left + width, top + toolbar_height};
}

POINT ComputeSendBarPosition(const RECT& c, int send_bar_width, int screen_width) {
  POINT p;
  // A bar that would run past the screen's right edge is pulled left to end on it; there is no
  // room above when the top is under 34.
  p.x = c.left + send_bar_width <= screen_width ? c.left : screen_width - send_bar_width;
  p.y = c.top - 34;
  if (p.y < 0)
    p.y = c.top + 4;
  return p;
}

namespace {

// One axis of the size tip: before the cursor while it is short of the selection's far edge,
// after it otherwise, and to the other side where the screen ends.
int SizeTipOffset(int cursor, int far_edge, int before, int extent, int screen) {
  // While the cursor is more than 3 pixels short of the far edge, the tip sits |before| pixels
  // ahead of it. With 85 against a width of 75, or 50 against a height of 40, the tip ends 10
  // pixels before the cursor. A negative position moves it to cursor + 10.
  if (cursor < far_edge - 3) {
    const int at = cursor - before;
    return at < 0 ? cursor + 10 : at;
  }
  // Past the far edge the tip goes 10 pixels after the cursor, unless its extent would cross the
  // screen's end.
  return cursor + 10 + extent > screen ? cursor - before : cursor + 10;
}

}  // namespace

POINT ComputeSizeTipPosition(int dx, int dy, const RECT& c, int screen_width,
                             int screen_height) {
  return POINT{SizeTipOffset(dx, c.right, 85, kSizeTipWidth, screen_width),
               SizeTipOffset(dy, c.bottom, 50, kSizeTipHeight, screen_height)};
}
