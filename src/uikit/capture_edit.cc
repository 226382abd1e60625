/*
 * Annotation layer laid over a screen capture. A stroke runs BeginDraw, then OnMouseMove while
 * |drawing_| is set, then EndDraw; the unit it builds takes its tool, colour, width and filter
 * level from the palette. Finished units stack in |done_|, and Undo and Redo move the last one
 * between |done_| and |undone_|. Painting replays the units and caches the result in |snapshot_|,
 * so paints during a stroke blit that copy and add only new segments. Mosaic and frosted-glass
 * strokes paint through |texture_|, a filtered copy of the screen. Any change to the units or the
 * clip discards both cached bitmaps.
 */
#include "uikit/capture_edit.h"

#include <algorithm>

#include "base/win/scoped_hdc.h"
#include "base/win/scoped_select_object.h"
#include "ui/core/global_resources.h"
#include "ui/utils/gdiplus_include.h"
#include "uikit/capture_text_edit.h"
#include "uikit/color_palette.h"
#include "uikit/gaussian_blur.h"
#include "uikit/mosaic_filter.h"
#include "uikit/screen_copy.h"
#include "uikit/sse_level.h"

namespace {

// Floor for the pen width of mosaic and frosted-glass strokes.
constexpr int kMinFilterPenWidth = 10;

// System cursor ids are small integers passed as pointers; this recovers the number kept in
// |cursor_id_|.
int CursorNumber(LPCWSTR id) { return static_cast<int>(reinterpret_cast<ULONG_PTR>(id)); }

// All four edges count as inside, unlike PtInRect, which leaves out the right and bottom ones.
bool Inside(const RECT& r, int x, int y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// Loads a picture from the capture_image folder and turns it into an icon; null if either step
// fails.
HCURSOR LoadCursorImage(const wchar_t* name) {
  const std::wstring path = ui::GlobalResources::GetResourcePath() + L"capture_image/" + name;
  Gdiplus::Bitmap picture(path.c_str());
  HICON icon = nullptr;
  if (picture.GetLastStatus() != Gdiplus::Ok || picture.GetHICON(&icon) != Gdiplus::Ok)
    return nullptr;
  return icon;
}

}  // namespace

CCaptureEdit::CCaptureEdit() = default;

CCaptureEdit::~CCaptureEdit() {
  Reset();
  ReleaseBlurScratch();  // screen-sized; the next capture makes it again
}

std::unique_ptr<DrawUnit> CCaptureEdit::MakeUnit(int x, int y) const {
  std::unique_ptr<DrawUnit> unit;
  // Without a palette the filter level is 1, and colour and pen width keep the unit's own
  // defaults.
  const int level = palette_ ? palette_->GetBlurLevel() : 1;
  switch (tool_) {
    case kToolRectangle: unit = std::make_unique<DrawUnitRectangle>(x, y, clip_); break;
    case kToolEllipse: unit = std::make_unique<DrawUnitEllipse>(x, y, clip_); break;
    case kToolLine: unit = std::make_unique<DrawUnitLine>(x, y, clip_); break;
    case kToolArrow: unit = std::make_unique<DrawUnitArrow>(x, y, clip_, 10, 0.65f); break;
    case kToolText: {
      auto text = std::make_unique<DrawUnitText>(x, y, clip_);
      if (palette_)
        text->text_color = palette_->GetColor();
      unit = std::move(text);
      break;
    }
    case kToolBrush: unit = std::make_unique<DrawUnitBrush>(x, y, clip_); break;
    case kToolMosaic:
    case kToolFrostedGlass:
      unit = std::make_unique<DrawUnitBrush>(x, y, clip_);
      unit->filter_kind = tool_ == kToolMosaic ? kFilterMosaic : kFilterFrostedGlass;
      unit->filter_level = level;
      break;
    // kToolNone and any unknown tool give no unit; the callers check |current_| before use.
    default: return nullptr;
  }
  if (palette_) {
    unit->color = palette_->GetColor();
    // Only filter strokes have a level above 0, e.g. a mosaic stroke with brush_width2 6 gets a
    // width of 10, while a plain stroke with brush_width 0 gets 1.
    unit->pen_width = unit->filter_level > 0
                          ? std::max(palette_->GetBrushWidth2(), kMinFilterPenWidth)
                          : std::max(palette_->GetBrushWidth(), 1);
  }
  return unit;
}

void CCaptureEdit::SetClipRect(const RECT& clip) {
  // An unchanged clip keeps the cached layers; a new one discards them because their size follows
  // the clip.
  if (::EqualRect(&clip, &clip_))
    return;
  clip_ = clip;
  DiscardLayers();
}

void CCaptureEdit::BeginDraw(int x, int y) { current_ = MakeUnit(x, y); }

void CCaptureEdit::OnMouseMove(int x, int y, const RECT& exclusion) {
  if (drawing_) {
    // Points are clamped into the clip so a stroke never leaves it, while the cursor is still
    // chosen from the raw point.
    const POINT p = ClampToRect(POINT{x, y}, clip_);
    if (current_)
      current_->AddPoint(p.x, p.y);
    Invalidate();
    UpdateCursor(x, y);
    return;
  }
  if (Inside(exclusion, x, y)) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    cursor_id_ = CursorNumber(IDC_ARROW);
    return;
  }
  UpdateCursor(x, y);
}

void CCaptureEdit::UpdateCursor(int x, int y) {
  // Tests run in order: outside the clip an arrow; the text tool with an open box an I-beam over
  // the box; filter tools a blur cursor; otherwise a cross, which is also the fallback when a blur
  // cursor fails to load.
  LPCWSTR id = IDC_CROSS;
  HCURSOR custom = nullptr;
  if (!Inside(clip_, x, y)) {
    id = IDC_ARROW;
  } else if (tool_ == kToolText && text_box_ != nullptr) {
    id = Inside(text_box_rect_, x, y) ? IDC_IBEAM : IDC_CROSS;
  } else if (tool_ == kToolMosaic || tool_ == kToolFrostedGlass) {
    custom = GetBlurCursor();
  }
  if (custom != nullptr) {
    ::SetCursor(custom);
    // Zero in |cursor_id_| marks a cursor that is not a system one.
    cursor_id_ = 0;
    return;
  }
  ::SetCursor(::LoadCursorW(nullptr, id));
  cursor_id_ = CursorNumber(id);
}

HCURSOR CCaptureEdit::GetBlurCursor() {
  const int width = palette_ ? palette_->GetBrushWidth2() : 0;
  static const wchar_t* const kNames[3] = {L"blur_cur_big.png", L"blur_cur_mid.png",
                                           L"blur_cur_small.png"};
  // Example: brush_width2 8 picks the small cursor, 30 the big one, 20 the middle one; without a
  // palette the middle one is used.
  int which = 1;
  if (palette_ && width <= 10)
    which = 2;
  else if (palette_ && width == 30)
    which = 0;
  // Each size is loaded once and kept for later calls.
  if (!blur_cursors_[which])
    blur_cursors_[which].reset(LoadCursorImage(kNames[which]));
  return blur_cursors_[which].get();
}

void CCaptureEdit::EndDraw(int x, int y) {
  // Discarding the layers first makes the next paint replay |done_| from scratch, with the
  // finished unit included.
  DiscardLayers();
  const POINT p = ClampToRect(POINT{x, y}, clip_);
  if (current_)
    current_->AddPoint(p.x, p.y);
  if (tool_ != kToolText) {
    CommitCurrentUnit();
    return;
  }
  // A text drag opens a box only when it spans more than 5 pixels both ways, e.g. 10 by 3 opens
  // nothing; the unit itself is never committed.
  if (current_ && std::abs(current_->end.x - current_->start.x) > 5 &&
      std::abs(current_->end.y - current_->start.y) > 5) {
    OpenTextBox(RECT{current_->start.x, current_->start.y, current_->end.x, current_->end.y});
  }
  current_.reset();
  drawing_ = 0;
  Invalidate();
}

void CCaptureEdit::CommitCurrentUnit() {
  if (current_)
    done_.push_back(std::move(current_));
  // A new unit clears the redo history.
  undone_.clear();
  drawing_ = 0;
  Invalidate();
}

void CCaptureEdit::Reset() {
  done_.clear();
  undone_.clear();
  current_.reset();
  tool_ = kToolNone;
  DiscardLayers();
}

bool CCaptureEdit::Undo() { return MoveLastUnit(&done_, &undone_); }

bool CCaptureEdit::Redo() { return MoveLastUnit(&undone_, &done_); }

bool CCaptureEdit::MoveLastUnit(std::vector<std::unique_ptr<DrawUnit>>* from,
                                std::vector<std::unique_ptr<DrawUnit>>* to) {
  if (from->empty())
    return false;
  // The snapshot shows the old set of units, so it must go before a unit changes lists.
  DiscardLayers();
  to->push_back(std::move(from->back()));
  from->pop_back();
  Invalidate();
  return true;
}

void CCaptureEdit::DiscardLayers() {
  snapshot_.Reset();
  texture_.Reset();
}

void CCaptureEdit::Paint(HDC dc, const RECT& paint) {
  ui::Control::Paint(dc, paint);
  DrawUnits(dc);
  if (text_box_ != nullptr)
    text_box_->PaintFrame(dc);
}

bool CCaptureEdit::PrepareTexture(HDC dc, const DrawUnit& unit) {
  // Returns true only when a new texture was made; a unit with the same kind and level as the last
  // one reuses it.
  if (texture_ && unit.filter_level == texture_level_ && unit.filter_kind == texture_kind_)
    return false;
  texture_level_ = unit.filter_level;
  texture_kind_ = unit.filter_kind;
  if (unit.filter_kind == kFilterNone)
    return false;  // a plain stroke paints with the pen alone: nothing was made
  texture_ = MakeLayerBitmap(dc, unit.filter_kind, unit.filter_level);
  return true;
}

void CCaptureEdit::DrawUnitWithPen(HDC dc, DrawUnit& unit, bool incremental) {
  // The pen takes the unit's width and colour for this one Draw call.
  velt::ScopedPen pen(::CreatePen(PS_SOLID, unit.pen_width, unit.color));
  velt::ScopedSelectObject selected(dc, pen.Get());
  unit.Draw(dc, texture_.Get(), incremental);
}

void CCaptureEdit::DrawUnits(HDC dc) {
  // The snapshot holds whatever the unit being drawn had painted when it was taken, so only
  // a paint that starts from it may leave out the points painted before.
  const bool from_snapshot = static_cast<bool>(snapshot_);
  // With a snapshot the clip area is copied from it instead of replaying every finished unit.
  if (from_snapshot) {
    velt::ScopedCreateDC source = velt::CreateCompatibleDC(dc);
    velt::ScopedSelectObject selected(source.Get(), snapshot_.Get());
    ::BitBlt(dc, clip_.left, clip_.top, clip_.right - clip_.left + 1,
             clip_.bottom - clip_.top + 1, source.Get(), clip_.left, clip_.top, SRCCOPY);
  } else {
    // Units are replayed oldest first so later strokes cover earlier ones, and the snapshot is
    // taken after all of them.
    for (auto& unit : done_) {
      PrepareTexture(dc, *unit);
      DrawUnitWithPen(dc, *unit, false);
    }
    if (!done_.empty())
      snapshot_ = MakeLayerBitmap(dc, kFilterNone, 0);
  }
  if (current_) {
    const bool rebuilt = PrepareTexture(dc, *current_);
    // Drawing only new points is allowed just when the paint started from the snapshot and the
    // texture was not rebuilt.
    DrawUnitWithPen(dc, *current_, from_snapshot && !rebuilt);
    // After new segments are drawn the snapshot is taken again, so the next paint starts from
    // them.
    if (current_->drew_segments)
      snapshot_ = MakeLayerBitmap(dc, kFilterNone, 0);
  }
}

velt::ScopedBitmap CCaptureEdit::MakeLayerBitmap(HDC dc, int kind, int level) {
  // The bitmap spans from the origin to the clip's bottom-right corner inclusive; a clip that ends
  // left of or above the origin gives an empty bitmap.
  const int w = clip_.right + 1;
  const int h = clip_.bottom + 1;
  if (w <= 0 || h <= 0)
    return velt::ScopedBitmap();
  void* bits = nullptr;
  velt::ScopedBitmap bitmap = CreateDib32(dc, w, h, &bits);
  if (!bitmap)
    return bitmap;
  {
    velt::ScopedCreateDC target = velt::CreateCompatibleDC(dc);
    velt::ScopedSelectObject selected(target.Get(), bitmap.Get());
    ::BitBlt(target.Get(), 0, 0, w, h, dc, 0, 0, SRCCOPY | CAPTUREBLT);
  }
  ::GdiFlush();
  auto* pixels = static_cast<uint8_t*>(bits);
  // Level 0 returns the plain copy, which is what the snapshot uses.
  if (level <= 0)
    return bitmap;
  if (kind == kFilterMosaic)
    MosaicRect(clip_, pixels, level * 3, level * 3, level >= 10, w, h);
  else if (kind == kFilterFrostedGlass)
    GaussianBlur(GetSseLevel() >= 2, w, h, w * 4, static_cast<float>(level), pixels, pixels);
  return bitmap;
}
