// The annotations of the screenshot canvas: shapes, free-hand strokes (plain, mosaic, frosted
// glass) and text. A unit grows through AddPoint while the button is held and paints itself
// with the pen the canvas selects into the DC.
#ifndef UIKIT_DRAW_UNIT_H_
#define UIKIT_DRAW_UNIT_H_

#include <windows.h>

#include <string>
#include <vector>

class DrawUnit {
 public:
  static constexpr COLORREF kDefaultColor = 0x1300E6;

  DrawUnit(int x, int y, const RECT& clip);
  virtual ~DrawUnit() = default;
  DrawUnit(const DrawUnit&) = delete;
  DrawUnit& operator=(const DrawUnit&) = delete;

  // Shapes follow the pointer with their end point.
  virtual void AddPoint(int x, int y);
  // |texture| is the filtered picture for mosaic and frosted-glass strokes (else unused);
  // |incremental| lets a stroke draw only what it gained since its last Draw.
  virtual void Draw(HDC dc, HBITMAP texture, bool incremental) = 0;

  POINT start;
  POINT end;
  int pen_width = 1;
  COLORREF color = kDefaultColor;
  RECT clip;
  int filter_level = 0;
  int filter_kind = 0;
  bool drew_segments = false;
};

class DrawUnitRectangle : public DrawUnit {
 public:
  using DrawUnit::DrawUnit;
  void Draw(HDC dc, HBITMAP texture, bool incremental) override;
};

class DrawUnitEllipse : public DrawUnit {
 public:
  using DrawUnit::DrawUnit;
  void Draw(HDC dc, HBITMAP texture, bool incremental) override;
};

class DrawUnitLine : public DrawUnit {
 public:
  using DrawUnit::DrawUnit;
  void Draw(HDC dc, HBITMAP texture, bool incremental) override;
};

// The tip and the two base corners of an arrow from |start| to |end| drawn with |pen_width|;
// false when the arrow is too short to draw (3 pixels or less in both directions).
bool ComputeArrowHead(POINT start, POINT end, int pen_width, float head_angle, POINT head[3]);

class DrawUnitArrow : public DrawUnit {
 public:
  DrawUnitArrow(int x, int y, const RECT& clip, int head_size = 10, float head_angle = 0.65f);
  void Draw(HDC dc, HBITMAP texture, bool incremental) override;

  int head_size;
  float head_angle;
};

class DrawUnitBrush : public DrawUnit {
 public:
  DrawUnitBrush(int x, int y, const RECT& clip);
  // Appends the point unless it repeats the last one.
  void AddPoint(int x, int y) override;
  void Draw(HDC dc, HBITMAP texture, bool incremental) override;

  std::vector<POINT> points;
  int drawn_count = 0;

 private:
  void DrawPlain(HDC dc, int from);
  void DrawTextured(HDC dc, HBITMAP texture, int from);
};

class DrawUnitText : public DrawUnit {
 public:
  using DrawUnit::DrawUnit;
  void Draw(HDC dc, HBITMAP texture, bool incremental) override;

  int committed = 0;  // 0 while the box is being placed, 1 once it holds the typed text
  std::wstring text;
  COLORREF text_color = kDefaultColor;
  int italic = 0;
  int underline = 0;
  int size = 18;
  int bold = 0;

 private:
  void DrawCommitted(HDC dc);
  void DrawPlacing(HDC dc);
};

// |point| moved into |clip| (edges included).
POINT ClampToRect(POINT point, const RECT& clip);

#endif  // UIKIT_DRAW_UNIT_H_
