// The drawing surface of the screenshot window: it lies over the selection, turns the strokes
// the window forwards into DrawUnits, keeps them for undo and redo, and paints them over the
// frozen screen. UI thread only.
#ifndef UIKIT_CAPTURE_EDIT_H_
#define UIKIT_CAPTURE_EDIT_H_

#include <windows.h>

#include <memory>
#include <vector>

#include "base/win/scoped_gdi_object.h"
#include "ui/core/control.h"
#include "uikit/capture_tool.h"
#include "uikit/draw_unit.h"

class CColorPalette;
class CCaptureTextEdit;

class CCaptureEdit : public ui::Control {
 public:
  CCaptureEdit();
  ~CCaptureEdit() override;

  // Set by the capture window.
  void SetTool(int tool) { tool_ = tool; }
  int GetTool() const { return tool_; }
  // A new selection drops the snapshot and texture, which were made for the old one.
  void SetClipRect(const RECT& clip);
  const RECT& GetClipRect() const { return clip_; }
  void SetPalette(CColorPalette* palette) { palette_ = palette; }

  // A press inside the clip: starts the unit of the current tool.
  void BeginDraw(int x, int y);
  // Every move of a selected screen with a tool; |exclusion| is the tool bar's box.
  void OnMouseMove(int x, int y, const RECT& exclusion);
  // The release that ends the current unit (a text placement opens a text box instead).
  void EndDraw(int x, int y);
  // Turns an open text box into a committed text unit.
  void CommitText();
  // Paints the committed units and the one being drawn onto |dc| (client coordinates).
  void DrawUnits(HDC dc);
  // Drops every unit and the tool; an open text box stays.
  void Reset();
  // Moves the last unit between the done and undone lists; false when there was none.
  bool Undo();
  bool Redo();
  // Snapshot and texture are made again at the next paint.
  void DiscardLayers();

  bool IsDrawing() const { return drawing_ != 0; }
  void SetDrawing(bool drawing) { drawing_ = drawing ? 1 : 0; }
  bool HasTextBox() const { return text_box_ != nullptr; }
  CCaptureTextEdit* GetTextBox() const { return text_box_; }
  const std::vector<std::unique_ptr<DrawUnit>>& GetDoneUnits() const { return done_; }
  const std::vector<std::unique_ptr<DrawUnit>>& GetUndoneUnits() const { return undone_; }
  DrawUnit* GetCurrentUnit() const { return current_.get(); }
  int GetCursorId() const { return cursor_id_; }

  // Control.
  void Paint(HDC dc, const RECT& paint) override;

 private:
  std::unique_ptr<DrawUnit> MakeUnit(int x, int y) const;
  void CommitCurrentUnit();
  // Undo and redo: the last unit of |from| goes to the end of |to|.
  bool MoveLastUnit(std::vector<std::unique_ptr<DrawUnit>>* from,
                    std::vector<std::unique_ptr<DrawUnit>>* to);
  void UpdateCursor(int x, int y);
  HCURSOR GetBlurCursor();
  // Makes sure the texture suits |unit|; true when it had to be made again.
  bool PrepareTexture(HDC dc, const DrawUnit& unit);
  void DrawUnitWithPen(HDC dc, DrawUnit& unit, bool incremental);
  // A copy of |dc| over (0, 0)-(clip right, clip bottom), filtered by |kind| at |level|.
  velt::ScopedBitmap MakeLayerBitmap(HDC dc, int kind, int level);
  void OpenTextBox(const RECT& box);

  std::vector<std::unique_ptr<DrawUnit>> done_;
  std::vector<std::unique_ptr<DrawUnit>> undone_;
  std::unique_ptr<DrawUnit> current_;
  int drawing_ = 0;
  RECT clip_ = {0, 0, 0, 0};
  int tool_ = kToolNone;
  int cursor_id_ = 0;
  CCaptureTextEdit* text_box_ = nullptr;  // owned by the canvas's parent while open
  RECT text_box_rect_ = {0, 0, 0, 0};
  CColorPalette* palette_ = nullptr;
  velt::ScopedBitmap snapshot_;
  velt::ScopedBitmap texture_;
  int texture_level_ = 0;
  int texture_kind_ = 0;
  struct CursorDeleter {
    void operator()(HICON cursor) const { ::DestroyIcon(cursor); }
  };
  std::unique_ptr<std::remove_pointer_t<HCURSOR>, CursorDeleter> blur_cursors_[3];
};

#endif  // UIKIT_CAPTURE_EDIT_H_
