// The drawing tools used through the capture window's tool bar, with a screenshot of each so a
// person can look at the result (written to screenshots\ beside the test program).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/cef_app.h"
#include "ui/control/label.h"
#include "ui/control/slider.h"
#include "uikit/brush_block.h"
#include "uikit/capture_edit.h"
#include "uikit/capture_test_util.h"
#include "uikit/capture_text_edit.h"
#include "uikit/color_block.h"
#include "uikit/color_palette.h"
#include "uikit/save_bitmap.h"

namespace {

using namespace uikit_test;

// The selection each test starts from, in client coordinates of the capture window. The drag
// covers both corner pixels, so the sent picture is right - left + 1 = 801 pixels wide, which the
// send check at the end of the first test expects.
const RECT kArea{260, 180, 1060, 700};

// Each test gets a fresh capture window with kArea already selected. The shipped resources, the
// backdrop window and the engine are set up once for the whole suite and shared by every test.
class CaptureToolsTest : public ::testing::Test {
 protected:
  // The backdrop is shown before any capture window opens, so each window's frozen screen has the
  // page, cards and gradient to draw over. The screenshots folder is relative to the current
  // directory, and a folder that already exists is simply kept.
  static void SetUpTestSuite() {
    StartShippedResources();
    CreateDirectoryW(L"screenshots", nullptr);
    backdrop_ = ShowBackdrop();
    CefSettings settings;
    settings.no_sandbox = 1;
    CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, nullptr, nullptr);
  }
  // The backdrop is destroyed and the engine shut down only after every test of the suite has run.
  // Each test's capture window is destroyed earlier, in TearDown.
  static void TearDownTestSuite() {
    DestroyWindow(backdrop_);
    CefShutdown();
  }
  // This is shared by all tests and set once in SetUpTestSuite.
  static inline HWND backdrop_ = nullptr;

  // A failed ASSERT here skips the test body. So every test can rely on an open window whose phase
  // is selected over kArea.
  void SetUp() override {
    window_ = OpenCaptureWindow(res_.path(), &outcome_);
    ASSERT_NE(nullptr, window_);
    hwnd_ = window_->GetHWND();
    // The drag runs from the top-left corner to the bottom-right corner of kArea, with the four
    // intermediate moves that Drag makes.
    Drag(hwnd_, {kArea.left, kArea.top}, {kArea.right, kArea.bottom});
    ASSERT_EQ(kPhaseSelected, window_->GetPhase());
  }
  // The window may already be closed by a send, hence the IsWindow check. Resetting the screenshot
  // state drops the png_done callback, which points at this fixture's outcome_.
  void TearDown() override {
    if (IsWindow(hwnd_))
      DestroyWindow(hwnd_);
    ui_window_test::PumpFor(30);
    GetScreenshotState() = ScreenshotState();
  }

  // Picks a tool on the tool bar; the shipped skin hides three of them, which are shown for
  // the click and hidden again, as the row has room for the shipped ones only.
  void Choose(const wchar_t* option) {
    ui::Control* control = window_->FindControl(option);
    ASSERT_NE(nullptr, control);
    // Visibility is recorded before forcing the control visible. Only tools that the skin hid are
    // hidden again, and ClickControl's own pump lets the layout catch up with the change.
    const bool hidden = !control->IsVisible();
    control->SetVisibleAnimated(true);
    EXPECT_TRUE(ClickControl(window_, option));
    if (hidden)
      control->SetVisibleAnimated(false);
  }

  // The pump lets pending messages run before Paint renders into the offscreen bitmap. That
  // bitmap, not the screen, is written as a PNG, so a run overwrites the files of the previous
  // run.
  void Shoot(const std::wstring& name) {
    ui_window_test::PumpFor(50);
    window_->Paint();
    EXPECT_TRUE(SaveBitmapAsPng(window_->GetOffscreenBitmap(), L"screenshots\\" + name + L".png"));
  }

  CCaptureEdit* Canvas() { return window_->GetCanvas(); }

  // This temporary folder is the resource folder handed to the capture window in SetUp.
  test_util::ScopedTempDir res_{L"uikit_tools_"};
  CaptureOutcome outcome_;
  CaptureWindow* window_ = nullptr;
  HWND hwnd_ = nullptr;
};

struct ToolCase {
  const wchar_t* option;
  int tool;
  const wchar_t* shot;
  std::vector<POINT> path;  // over the backdrop's text, cards and picture
};

// A stroke along |path| with the button held.
void StrokeAlong(HWND hwnd, const std::vector<POINT>& path) {
  // The path must hold at least one point. Each segment is split into four moves: for (290,222) to
  // (820,260) the moves go to (422,231), (555,241), (687,250) and (820,260), using integer
  // division.
  Press(hwnd, path[0].x, path[0].y);
  for (size_t i = 1; i < path.size(); ++i) {
    const POINT a = path[i - 1], b = path[i];
    for (int step = 1; step <= 4; ++step)
      Move(hwnd, a.x + (b.x - a.x) * step / 4, a.y + (b.y - a.y) * step / 4);
  }
  Release(hwnd, path.back().x, path.back().y);
}

// Seven tools each add exactly one done unit, for seven in all. Two undos leave 5 done and 2
// undone, and one redo gives 6 done. The final send checks that the annotated picture still has
// the selection's width.
TEST_F(CaptureToolsTest, EachToolDrawsUndoesAndRedoes) {
  const ToolCase cases[] = {
      {L"rectangle_option", kToolRectangle, L"capture_rectangle", {{290, 222}, {820, 260}}},
      {L"ellipse_option", kToolEllipse, L"capture_ellipse", {{286, 262}, {772, 302}}},
      {L"line_option", kToolLine, L"capture_line", {{300, 338}, {740, 338}}},
      {L"arrow_option", kToolArrow, L"capture_arrow", {{640, 640}, {500, 560}}},
      {L"brush_option", kToolBrush, L"capture_brush",
       {{540, 470}, {580, 430}, {620, 500}, {660, 440}, {690, 480}}},
      {L"mosaic_option", kToolMosaic, L"capture_mosaic", {{392, 361}, {745, 361}}},
      {L"gauss_option", kToolFrostedGlass, L"capture_frosted_glass",
       {{400, 470}, {560, 520}, {740, 470}, {800, 560}}},
  };
  for (const ToolCase& c : cases) {
    Choose(c.option);
    EXPECT_EQ(c.tool, window_->GetTool());
    EXPECT_TRUE(window_->IsPaletteShown());
    // Mosaic and frosted glass show the range box instead of the colour block. For every other
    // tool the two swap.
    const bool blur = c.tool == kToolMosaic || c.tool == kToolFrostedGlass;
    EXPECT_EQ(blur, window_->FindControl(L"range_box")->IsVisible());
    EXPECT_EQ(!blur, window_->FindControl(L"color_block")->IsVisible());
    if (blur) {
      ASSERT_TRUE(ClickControl(window_, L"brush2"));  // 20 pixels wide
    }
    // The count is taken per case, so a tool that adds no unit, or more than one, fails on its own
    // stroke.
    const size_t before = Canvas()->GetDoneUnits().size();
    StrokeAlong(hwnd_, c.path);
    ASSERT_EQ(before + 1, Canvas()->GetDoneUnits().size()) << ui_test::Utf8(c.shot);
    Shoot(c.shot);
  }
  ASSERT_TRUE(ClickControl(window_, L"undo_btn"));
  ASSERT_TRUE(ClickControl(window_, L"undo_btn"));
  EXPECT_EQ(5u, Canvas()->GetDoneUnits().size());
  Shoot(L"capture_after_two_undos");
  EXPECT_EQ(2u, Canvas()->GetUndoneUnits().size());
  ASSERT_TRUE(ClickControl(window_, L"redo_btn"));
  EXPECT_EQ(6u, Canvas()->GetDoneUnits().size());
  Shoot(L"capture_after_undo_redo");

  // The annotations are burnt into the sent picture.
  ASSERT_TRUE(ClickControl(window_, L"send_btn"));
  // WaitClosed pumps until png_done has been called, and gives up after five seconds.
  ASSERT_TRUE(WaitClosed(&outcome_));
  ASSERT_TRUE(outcome_.ok);
  EXPECT_EQ(kArea.right - kArea.left + 1, PictureSize(outcome_.path).cx);
}

TEST_F(CaptureToolsTest, ASecondSelectionShowsItsSizeBesideTheCursor) {
  // Right click back to Idle, then drag a new area and hold the button.
  SendMessageW(hwnd_, WM_RBUTTONDOWN, MK_RBUTTON, At(900, 800));
  SendMessageW(hwnd_, WM_RBUTTONUP, 0, At(900, 800));
  POINT screen{900, 800};
  ClientToScreen(hwnd_, &screen);
  SendMessageW(hwnd_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd_), MAKELPARAM(screen.x, screen.y));
  ASSERT_EQ(kPhaseIdle, window_->GetPhase());
  Press(hwnd_, 500, 300);
  SetCursorPos(800, 500);
  Move(hwnd_, 800, 500);
  ASSERT_EQ(kPhaseSelecting, window_->GetPhase());
  ui::Control* tip = window_->FindControl(L"size_tip");
  ASSERT_NE(nullptr, tip);
  EXPECT_TRUE(tip->IsVisible());
  // The size counts both end pixels: (800 - 500 + 1) * (500 - 300 + 1) gives 301 * 201.
  EXPECT_EQ(L"(301*201)", dynamic_cast<ui::Label*>(window_->FindControl(L"tip_size"))->GetText());
  // While selecting, the size tip is shown and the toolbar is hidden. Releasing the button swaps
  // them back.
  EXPECT_FALSE(window_->FindControl(L"toolbar")->IsVisible());
  Shoot(L"capture_selecting_size_tip");
  Release(hwnd_, 800, 500);
  EXPECT_FALSE(tip->IsVisible());
  EXPECT_TRUE(window_->FindControl(L"toolbar")->IsVisible());
}

// Choosing the tool that is already current toggles the palette off. IsPaletteShown and the
// palette control's visibility are checked to agree.
TEST_F(CaptureToolsTest, ChoosingTheCurrentToolAgainHidesThePalette) {
  Choose(L"rectangle_option");
  EXPECT_TRUE(window_->IsPaletteShown());
  EXPECT_TRUE(window_->GetPalette()->IsVisible());
  Choose(L"rectangle_option");
  EXPECT_FALSE(window_->IsPaletteShown());
  EXPECT_FALSE(window_->GetPalette()->IsVisible());
}

TEST_F(CaptureToolsTest, PaletteStartsRedThinAndItsChoicesReachTheStrokes) {
  CColorPalette* palette = window_->GetPalette();
  ASSERT_NE(nullptr, palette);
  // These are the palette defaults before any choice: colour, brush width, second brush width and
  // blur level.
  EXPECT_EQ(RGB(255, 38, 0), palette->GetColor());
  EXPECT_EQ(1, palette->GetBrushWidth());
  EXPECT_EQ(10, palette->GetBrushWidth2());
  EXPECT_EQ(5, palette->GetBlurLevel());

  Choose(L"rectangle_option");
  // brush3 sets both widths at once, 8 for lines and 30 for blur strokes.
  ASSERT_TRUE(ClickControl(window_, L"brush3"));
  ASSERT_TRUE(ClickControl(window_, L"color4"));
  EXPECT_EQ(8, palette->GetBrushWidth());
  EXPECT_EQ(30, palette->GetBrushWidth2());
  EXPECT_EQ(RGB(0, 0xB4, 0xFF), palette->GetColor());
  Drag(hwnd_, {kArea.left + 40, kArea.top + 40}, {kArea.left + 300, kArea.top + 200});
  // The rectangle's unit takes the brush width and colour that the palette held when the drag
  // started.
  EXPECT_EQ(8, Canvas()->GetDoneUnits().back()->pen_width);
  EXPECT_EQ(RGB(0, 0xB4, 0xFF), Canvas()->GetDoneUnits().back()->color);

  Choose(L"mosaic_option");
  auto* range = dynamic_cast<ui::Slider*>(window_->FindControl(L"range"));
  ASSERT_NE(nullptr, range);
  // A fractional slider value is truncated to the blur level, so 9.7 gives 9. The value is then
  // set to 10 for the stroke.
  range->SetValue(9.7);
  EXPECT_EQ(9, palette->GetBlurLevel());  // truncated
  range->SetValue(10);
  Drag(hwnd_, {kArea.left + 400, kArea.top + 300}, {kArea.left + 700, kArea.top + 320});
  const DrawUnit& mosaic = *Canvas()->GetDoneUnits().back();
  // The mosaic unit records the blur level as filter_level and uses the second brush width (30) as
  // its pen width.
  EXPECT_EQ(10, mosaic.filter_level);
  EXPECT_EQ(30, mosaic.pen_width);
  Shoot(L"capture_palette_blue_thick_and_mosaic_10");
}

TEST_F(CaptureToolsTest, TextBoxTypedAndCommittedOnSend) {
  Choose(L"text_option");
  // Dragged up and to the left: the box is normalised.
  Drag(hwnd_, {kArea.left + 420, kArea.top + 160}, {kArea.left + 120, kArea.top + 60});
  // The normalised box spans (380,240) to (680,340). Its fixed size of 300 by 100 is 420 - 120 by
  // 160 - 60.
  ASSERT_TRUE(Canvas()->HasTextBox());
  CCaptureTextEdit* box = Canvas()->GetTextBox();
  const RECT r = box->GetBoxRect();
  EXPECT_EQ(kArea.left + 120, r.left);
  EXPECT_EQ(kArea.top + 60, r.top);
  EXPECT_EQ(kArea.left + 420, r.right);
  EXPECT_EQ(kArea.top + 160, r.bottom);
  EXPECT_EQ(300, box->GetFixedWidth());
  EXPECT_EQ(100, box->GetFixedHeight());
  box->SetText(L"Look here 看这里");
  Shoot(L"capture_text_box");

  // SendSelection is called directly rather than through the button. It commits the open text box
  // into a DrawUnitText before the box goes away, and TearDown closes the window if it is still
  // open.
  ASSERT_TRUE(window_->SendSelection());
  EXPECT_FALSE(Canvas()->HasTextBox());
  auto* text = dynamic_cast<DrawUnitText*>(Canvas()->GetDoneUnits().back().get());
  ASSERT_NE(nullptr, text);
  EXPECT_EQ(L"Look here 看这里", text->text);
  EXPECT_EQ(1, text->committed);
  Shoot(L"capture_text_committed");
}

}  // namespace
