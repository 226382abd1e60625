// The geometry of the screenshot selection: normalising and clamping it, the chrome drawn
// around it (veil, edges, handles), which handle a point grabs and how a drag moves it, and where
// the tool bar, the send bar and the size tip go. Pure functions; the capture window applies
// their results to its skin.
#ifndef UIKIT_CAPTURE_SELECTION_H_
#define UIKIT_CAPTURE_SELECTION_H_

#include <windows.h>

#include <array>

// The low two bits of the capture window's state word.
enum CapturePhase : int {
  kPhaseIdle = 0,
  kPhaseSelecting = 1,
  kPhaseSelected = 3,
};

// What a press grabs; powers of two above the phase bits, so a drag is (code | phase).
enum HitCode : int {
  HitNone = 0,
  HitMove = 8,
  HitLeft = 16,
  HitRight = 32,
  HitTop = 64,
  HitBottom = 128,
  HitTopRight = 256,
  HitTopLeft = 512,
  HitBottomRight = 1024,
  HitBottomLeft = 2048,
};

// Left <= right and top <= bottom.
RECT NormalizeSelection(const RECT& selection);
// Normalised, then clamped to |client| (edges included).
RECT ClampSelection(const RECT& selection, const RECT& client);

// |toolbar| is the tool bar box's rectangle while it is visible, else null: a point over it
// grabs nothing. Corners are grabbed within 3 pixels, also from outside the rectangle.
int HitTestSelection(const RECT& clamped, int x, int y, const RECT* toolbar);
void ApplyDrag(RECT* selection, int x, int y, int last_x, int last_y, int code);
// The system cursor for a hit code (IDC_ARROW for anything unknown).
LPCWSTR HitCursorId(int code);

struct ChromePiece {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool visible = false;
};

enum ChromeHandle {
  kHandleTopLeft,
  kHandleTopRight,
  kHandleBottomLeft,
  kHandleBottomRight,
  kHandleLeft,
  kHandleTop,
  kHandleRight,
  kHandleBottom,
  kHandleCount,
};

enum ChromeLine { kLineLeft, kLineTop, kLineRight, kLineBottom, kLineCount };

// The veil sizes, edge lines and handles (9 x 10 images centred on their anchor) of a clamped
// selection inside |client|. A veil size of 0 or less means that panel is hidden.
struct SelectionChrome {
  int left_panel_width = 0;
  int top_panel_height = 0;
  int right_panel_width = 0;
  int bottom_panel_height = 0;
  std::array<ChromePiece, kLineCount> lines;
  std::array<ChromePiece, kHandleCount> handles;
};
SelectionChrome ComputeSelectionChrome(const RECT& clamped, const RECT& client);

// The tool bar below the selection, right-aligned with it; above it when the screen ends, and
// inside it at its bottom when there is no room above either.
RECT ComputeToolbarRect(const RECT& clamped, int toolbar_width, int toolbar_height,
                        int screen_height);
// The send bar above the selection's left edge (inside its top when there is no room above).
POINT ComputeSendBarPosition(const RECT& clamped, int send_bar_width, int screen_width);
// The 75 x 40 size tip beside the cursor, flipped away from the selection's far corner and from
// the screen edges.
POINT ComputeSizeTipPosition(int cursor_x, int cursor_y, const RECT& clamped, int screen_width,
                             int screen_height);

#endif  // UIKIT_CAPTURE_SELECTION_H_
