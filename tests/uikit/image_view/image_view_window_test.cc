// The picture viewer on the test display with the shipped skin: sizing, zoom, rotation, EXIF,
// animated pictures, save-as, and the manager's downloads through a recording HTTP library and
// through libweft.dll from a loopback server.
#include "uikit/image_view/image_view_form.h"

#include <gtest/gtest.h>

#include <string>

#include "app/recording_http_library.h"
#include "app/weft_remove_recorder.h"
#include "common/loopback_server.h"
#include "include/cef_app.h"
#include "uikit/capture_test_util.h"
#include "uikit/image_view/image_orientation.h"
#include "uikit/image_view/image_view_manager.h"
#include "uikit/image_view/image_view_test_util.h"
#include "uikit/image_view/ui_image_view.h"
#include "uikit/save_bitmap.h"

namespace {

using namespace image_view_test;
using ui_window_test::PumpFor;
using ui_window_test::PumpUntil;

// The shipped skin and CEF are set up once per suite. After each test the viewer's window is
// destroyed and the work-area override is cleared, so the next test starts with no form.
class ImageViewWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    uikit_test::StartShippedResources();
    CefSettings settings;
    settings.no_sandbox = 1;
    // CEF is initialised once for the whole suite with its sandbox turned off.
    CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, nullptr, nullptr);
  }
  static void TearDownTestSuite() { CefShutdown(); }
  // The manager is a single instance shared by every test, so a form left open would carry over.
  // Pumping 50 ms lets the destruction be processed.
  void TearDown() override {
    if (ImageViewForm* form = Manager()->GetForm())
      DestroyWindow(form->GetHWND());
    PumpFor(50);
    // Drops any work-area override a test installed, so later tests get the default work area.
    ImageViewForm::SetWorkAreaSourceForTesting(nullptr);
  }

  static ImageViewManager* Manager() { return ImageViewManager::GetInstance(); }
  static ImageViewForm* Form() { return Manager()->GetForm(); }
  std::wstring File(const std::wstring& name) const { return dir_.path() + name; }

  // Shows a local picture as the page's request would and waits for its first paint.
  ImageViewForm* ShowPicture(const std::wstring& path, const std::wstring& url = L"https://x/p") {
    // The URL is passed both in UTF-8 and as wide text. The file already exists, so no download
    // starts, as the first test checks; 80 ms of pumping covers the first paint.
    Manager()->ShowImage(path, velt::UTF16ToUTF8(url), url, true, false);
    PumpFor(80);
    return Form();
  }

  template <typename T = ui::Control>
  static T* Find(const wchar_t* name) {
    // dynamic_cast gives null both for a missing control and for one of another type.
    return dynamic_cast<T*>(Form()->FindControl(name));
  }
  // Shown and Enabled report false for a missing control instead of failing.
  static bool Shown(const wchar_t* name) { return Find(name) && Find(name)->IsVisible(); }
  static bool Enabled(const wchar_t* name) { return Find(name) && Find(name)->IsEnabled(); }
  // A click as the tool bar's button delivers it (the bar itself shows only under the mouse).
  static void Click(const wchar_t* name) {
    ui::Control* control = Find(name);
    ASSERT_NE(nullptr, control) << name;
    // Builds the click event by hand and hands it to the form's notification handler, the way the
    // bar's button would.
    ui::EventArgs click;
    click.type = ui::EventType::Click;
    click.sender = control;
    Form()->OnNotify(&click);
    PumpFor(30);
  }
  static void Wheel(int delta) {
    // The wheel delta goes in the high word of wParam.
    SendMessageW(Form()->GetHWND(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0);
    PumpFor(30);
  }
  static SIZE WindowSize() {
    RECT rect;
    // The outer window rectangle, frame included.
    GetWindowRect(Form()->GetHWND(), &rect);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
  }

  test_util::ScopedTempDir dir_{L"image_view_"};
};

TEST_F(ImageViewWindowTest, SmallPictureIsShownAtActualSizeInTheSmallestWindow) {
  app_test::RecordingHttpLibrary http;
  ASSERT_TRUE(WritePicture(File(L"small.png"), 300, 200));
  ImageViewForm* form = ShowPicture(File(L"small.png"));
  ASSERT_NE(nullptr, form);
  EXPECT_EQ(0u, http.started()) << "a picture on disk needs no download";
  EXPECT_EQ(L"https://x/p", Manager()->GetCurrentUrl());
  EXPECT_TRUE(IsWindowVisible(form->GetHWND()));
  EXPECT_EQ(File(L"small.png"), form->GetImagePathShown());
  // A 300x200 picture gets a 700x500 window; the animation test checks the same 700 as the minimum
  // width.
  EXPECT_EQ(700, WindowSize().cx);
  EXPECT_EQ(500, WindowSize().cy);
  EXPECT_DOUBLE_EQ(1.0, form->GetImageView()->GetScale());
  EXPECT_FALSE(Shown(L"scale_info_bg")) << "100 % shows no box on the first paint";
  EXPECT_TRUE(Shown(L"image_view"));
  EXPECT_FALSE(Shown(L"gif_image"));
  EXPECT_TRUE(Enabled(L"save_btn"));
  EXPECT_FALSE(Shown(L"num_tip_bg")) << "no previous/next list";
  EXPECT_FALSE(Shown(L"nextimage_btn"));
}

TEST_F(ImageViewWindowTest, LargePictureFitsTheWorkArea) {
  // On a 2024x1024 work area the 24-pixel border leaves 2000x1000, and a scale of 0.5 gives
  // 2000x500.
  ImageViewForm::SetWorkAreaSourceForTesting([] { return RECT{0, 0, 2024, 1024}; });
  ASSERT_TRUE(WritePicture(File(L"wide.png"), 4000, 1000));
  ImageViewForm* form = ShowPicture(File(L"wide.png"));
  ASSERT_NE(nullptr, form);
  int width = 0, height = 0, border = 0;
  form->GetWindowSizeForImage(&width, &height, &border);
  EXPECT_EQ(2000, width);
  EXPECT_EQ(500, height);
  // The 500-pixel picture height plus the 24-pixel border gives the 524 outer height checked next.
  EXPECT_EQ(24, border);
  // The width is what the test display lets a window have; the height is the picture's.
  EXPECT_EQ(524, WindowSize().cy);
}

TEST_F(ImageViewWindowTest, WheelAndButtonsZoomInStepsAndShowThePercentage) {
  ASSERT_TRUE(WritePicture(File(L"zoom.png"), 400, 300));
  ASSERT_NE(nullptr, ShowPicture(File(L"zoom.png")));
  UiImageView* view = Form()->GetImageView();
  Wheel(WHEEL_DELTA);  // away from the user: in
  // One step in from 100 % gives 110 %, the percentage box appears, and the actual-size button
  // becomes enabled.
  EXPECT_EQ(L"110%", Form()->GetScaleText());
  EXPECT_TRUE(Shown(L"scale_info_bg"));
  EXPECT_TRUE(Enabled(L"normal_btn"));
  Click(L"magnify_btn");
  EXPECT_EQ(L"120%", Form()->GetScaleText());
  Wheel(-WHEEL_DELTA);  // towards the user: out
  Click(L"reduce_btn");
  Click(L"reduce_btn");
  // From 120, three steps out give 110, 100 and 90.
  EXPECT_EQ(L"90%", Form()->GetScaleText());
  Click(L"normal_btn");
  EXPECT_DOUBLE_EQ(1.0, view->GetScale());
  EXPECT_EQ(L"100%", Form()->GetScaleText());
  // PumpUntil waits up to 4000 ms and returns true once the box is hidden.
  EXPECT_TRUE(PumpUntil([] { return !Shown(L"scale_info_bg"); }, 4000))
      << "the box goes two seconds after the last change";
}

TEST_F(ImageViewWindowTest, RotationTurnsAQuarterAndResetsThePan) {
  ASSERT_TRUE(WritePicture(File(L"turn.png"), 1600, 400));
  ASSERT_NE(nullptr, ShowPicture(File(L"turn.png")));
  UiImageView* view = Form()->GetImageView();
  // The 1600x400 picture first fits. normal_btn brings it to actual size, and five steps in then
  // make it larger than the view, which panning needs.
  Click(L"normal_btn");  // actual size, then larger than the view, so it pans
  for (int i = 0; i < 5; ++i)
    Click(L"magnify_btn");
  Form()->Paint();
  ASSERT_TRUE(view->IsLarger());
  view->Pan(100, 0);
  Form()->Paint();
  EXPECT_EQ(100, view->GetOffsetX());
  const int expected[] = {90, 180, 270, 0};
  // Each quarter turn, through 90, 180, 270 and back to 0, puts the horizontal pan back at 0.
  for (int degrees : expected) {
    Click(L"rotate_btn");
    EXPECT_EQ(degrees, view->GetRotation());
    EXPECT_EQ(0, view->GetOffsetX());
  }
  // After the fourth turn the picture is upright and 1600 wide again. A pan far past the edge is
  // clamped to half the excess: with a 1000-wide view at scale 1.5, -(1000 - 2400) / 2 = 700.
  view->Pan(100000, 0);
  Form()->Paint();
  const RECT pos = view->GetPos();
  const int limit = -((pos.right - pos.left) - static_cast<int>(1600 * view->GetScale())) / 2;
  EXPECT_EQ(limit, view->GetOffsetX()) << "the picture's edge never moves inside the view";
}

// The turn for each orientation on a real picture: where its dark top-left corner block ends.
TEST_F(ImageViewWindowTest, ExifOrientationMakesThePictureUpright) {
  const struct {
    int orientation, width, height;
    bool dark_left, dark_top;
  } cases[] = {
      {1, 60, 20, true, true},   {2, 60, 20, false, true}, {3, 60, 20, false, false},
      {4, 60, 20, true, false},  {5, 20, 60, true, true},  {6, 20, 60, false, true},
      {7, 20, 60, false, false}, {8, 20, 60, true, false},
  };
  // A 60x20 picture whose dark block covers the left third of its top half.
  ASSERT_TRUE(WritePicture(File(L"corner.png"), 60, 20));
  for (const auto& c : cases) {
    // Loaded afresh for each case, so every orientation starts from the upright picture.
    Gdiplus::Bitmap picture(File(L"corner.png").c_str());
    image_view::ApplyOrientation(&picture, c.orientation);
    ASSERT_EQ(static_cast<UINT>(c.width), picture.GetWidth()) << c.orientation;
    ASSERT_EQ(static_cast<UINT>(c.height), picture.GetHeight()) << c.orientation;
    auto brightness = [&picture](int x, int y) {
      Gdiplus::Color pixel;
      picture.GetPixel(x, y, &pixel);
      return pixel.GetR() + pixel.GetG() + pixel.GetB();
    };
    // Samples seven pixels in from the chosen sides, clear of the white frame. The side with the
    // dark block must sum under 200 and the opposite side over 200.
    const int near_x = c.dark_left ? 7 : c.width - 8, far_x = c.dark_left ? c.width - 8 : 7;
    const int y = c.dark_top ? 7 : c.height - 8;
    EXPECT_LT(brightness(near_x, y), 200) << "orientation " << c.orientation;
    EXPECT_GT(brightness(far_x, y), 200) << "orientation " << c.orientation;
  }
  // A picture without the tag is left as it is.
  UiImageView view;
  // SetImagePath gives 1 for this untagged file, and the width stays 60, so nothing is turned.
  EXPECT_EQ(1, view.SetImagePath(File(L"corner.png")));
  EXPECT_EQ(60, view.GetImageWidth());
}

TEST_F(ImageViewWindowTest, AnimatedPicturePlaysWithTheToolsDisabled) {
  ASSERT_TRUE(WriteTwoFrameGif(File(L"anim.gif")));
  ASSERT_NE(nullptr, ShowPicture(File(L"anim.gif")));
  // An animated picture goes to the gif control instead of the image view. Zoom and rotate are
  // disabled, while save stays enabled.
  EXPECT_TRUE(Shown(L"gif_image"));
  EXPECT_FALSE(Shown(L"image_view"));
  for (const wchar_t* tool : {L"normal_btn", L"magnify_btn", L"reduce_btn", L"rotate_btn"})
    EXPECT_FALSE(Enabled(tool)) << tool;
  EXPECT_TRUE(Enabled(L"save_btn"));
  const SIZE min = Form()->GetMinInfo();
  EXPECT_EQ(700, min.cx);

  // The frames change on the framework's timer: both colours appear at the control's centre.
  const RECT pos = Find(L"gif_image")->GetPos();
  const POINT centre = {(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};
  bool red = false, blue = false;
  // Each pass repaints and samples the centre pixel of the offscreen surface. The flags stay set
  // once a colour is seen, so the loop ends when both frames have shown, or after 3000 ms.
  PumpUntil([&] {
    Form()->Paint();
    const COLORREF pixel = GetPixel(Form()->GetOffscreenDC(), centre.x, centre.y);
    red = red || (GetRValue(pixel) > 200 && GetBValue(pixel) < 100);
    blue = blue || (GetBValue(pixel) > 200 && GetRValue(pixel) < 100);
    return red && blue;
  }, 3000);
  EXPECT_TRUE(red);
  EXPECT_TRUE(blue);
}

TEST_F(ImageViewWindowTest, SaveAsCopiesTheBytesAndNamesByFormat) {
  // JPEG bytes in a file without an extension, so the filter and the suggested name must come from
  // the format rather than the file name.
  ASSERT_TRUE(WritePicture(File(L"noext"), 50, 40, L"image/jpeg"));
  ASSERT_NE(nullptr, ShowPicture(File(L"noext")));
  EXPECT_EQ(L"图像文件(*.jpg)", Form()->SaveFilter().first);
  EXPECT_EQ(L"*.jpg", Form()->SaveFilter().second);
  const std::wstring name = Form()->SaveFileName();
  EXPECT_EQ(0u, name.find(L"IMG"));
  EXPECT_EQ(L".jpg", name.substr(name.size() - 4));
  EXPECT_EQ(22u, name.size());  // IMG + yyyymmdd_hhmmss + .jpg

  // Result 0 is a cancel: nothing is written to the chosen path.
  Form()->OnSaveDialogResult(0, File(L"cancelled.jpg"));
  EXPECT_FALSE(uikit_test::FileExists(File(L"cancelled.jpg")));
  // An existing file with other bytes, so the save has to replace it rather than only create it.
  ASSERT_TRUE(WriteAll(File(L"copy.jpg"), "old"));
  Form()->OnSaveDialogResult(1, File(L"copy.jpg"));
  EXPECT_EQ(ReadAll(File(L"noext")), ReadAll(File(L"copy.jpg"))) << "replaced byte for byte";
}

TEST_F(ImageViewWindowTest, CloseIsRefusedWhileTheSaveDialogOwnsTheWindow) {
  ASSERT_TRUE(WritePicture(File(L"owned.png"), 80, 60));
  ASSERT_NE(nullptr, ShowPicture(File(L"owned.png")));
  HWND hwnd = Form()->GetHWND();
  EnableWindow(hwnd, FALSE);  // what the dialog does to its owner
  // Both Escape and WM_CLOSE are tried while the window is disabled, and after 500 ms it must
  // still exist.
  SendMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  PumpFor(500);
  EXPECT_TRUE(IsWindow(hwnd));
  // Once enabled again, Escape alone closes it, and the manager forgets both the form and its URL.
  EnableWindow(hwnd, TRUE);
  SendMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(PumpUntil([hwnd] { return !IsWindow(hwnd); }, 3000));
  EXPECT_EQ(nullptr, Form());
  EXPECT_TRUE(Manager()->GetCurrentUrl().empty());
}

TEST_F(ImageViewWindowTest, ScreenshotOfAPicture) {
  ASSERT_TRUE(WritePicture(File(L"shot.png"), 900, 560));
  ASSERT_NE(nullptr, ShowPicture(File(L"shot.png")));
  // The bar is shown by hand and given 400 ms to animate in before the paint.
  ui::Control* bar = Find(L"tool_bar");
  ASSERT_NE(nullptr, bar);
  bar->SetVisibleAnimated(true);
  PumpFor(400);
  Form()->Paint();
  // The result is ignored, so a folder left by an earlier run is fine.
  CreateDirectoryW(L"screenshots", nullptr);
  EXPECT_TRUE(SaveBitmapAsPng(Form()->GetOffscreenBitmap(), L"screenshots\\image_view.png"));
}

TEST_F(ImageViewWindowTest, ScreenshotOfALargePhotoFittedToTheWindow) {
  // Shrunk to about half: the white frame, 4 pixels wide in the file, stays an even thin
  // line and the gradient smooth, with no stair steps along the dark block's edges.
  ASSERT_TRUE(WritePicture(File(L"photo.jpg"), 3000, 2000, L"image/jpeg"));
  ASSERT_NE(nullptr, ShowPicture(File(L"photo.jpg")));
  // The 3000x2000 photo is shown at less than 0.6 of its size.
  EXPECT_LT(Form()->GetImageView()->GetScale(), 0.6);
  Form()->Paint();
  CreateDirectoryW(L"screenshots", nullptr);
  EXPECT_TRUE(SaveBitmapAsPng(Form()->GetOffscreenBitmap(), L"screenshots\\image_view_photo.png"));
}

// Downloads through a recording library: the test writes the file and completes the request.
class ImageViewDownloadTest : public ImageViewWindowTest {
 protected:
  // The named file does not exist yet, so the manager starts a download through the recording
  // library, which holds it until Complete.
  void Request(const std::wstring& name, const std::wstring& url) {
    Manager()->ShowImage(File(name), velt::UTF16ToUTF8(url), url, true, false);
    PumpFor(30);
  }
  // Answers the request at |index|, in start order, with |ok| and the HTTP |status|, then pumps so
  // the manager can handle it.
  void Complete(size_t index, bool ok, int status) {
    http_.Answer(index, ok, status);
    PumpFor(60);
  }
  app_test::RecordingHttpLibrary http_;
};

TEST_F(ImageViewDownloadTest, SameAddressTwiceDownloadsOnceThenShowsThePicture) {
  Request(L"a.png", L"https://img/a.png");
  // A second request for the same address must not start another download.
  Request(L"a.png", L"https://img/a.png");
  ASSERT_EQ(1u, http_.started());
  EXPECT_EQ("https://img/a.png", http_.Get(0).url);
  EXPECT_TRUE(Shown(L"gif_image")) << "loading";
  EXPECT_FALSE(Enabled(L"save_btn"));
  // The file is written before completion, as a real transfer would have left it.
  ASSERT_TRUE(WritePicture(File(L"a.png"), 120, 80));
  Complete(0, true, 200);
  EXPECT_EQ(File(L"a.png"), Form()->GetImagePathShown());
  EXPECT_TRUE(Shown(L"image_view"));
}

TEST_F(ImageViewDownloadTest, NotFoundShowsTheErrorPictureAndKeepsTheFile) {
  Request(L"b.png", L"https://img/b.png");
  ASSERT_TRUE(WriteAll(File(L"b.png"), "<html>not found</html>"));
  // A finished transfer with status 404 shows the error picture, yet the received file stays on
  // disk.
  Complete(0, true, 404);
  EXPECT_EQ(ImageViewManager::ErrorImagePath(), Form()->GetImagePathShown());
  EXPECT_TRUE(uikit_test::FileExists(File(L"b.png")));
  Request(L"b.png", L"https://img/b.png");
  EXPECT_EQ(1u, http_.started()) << "the same address again only raises the window";
}

TEST_F(ImageViewDownloadTest, AnotherAddressRemovesTheFirstAndItsLateCompletionIsDropped) {
  Request(L"first.png", L"https://img/first.png");
  // The id of the manager's current download, read before the second request replaces it.
  const int first_id = Manager()->GetRequestId();
  Request(L"second.png", L"https://img/second.png");
  ASSERT_EQ(2u, http_.started());
  // The switch removes exactly the first request from the library, by its id.
  ASSERT_EQ(1u, http_.removed().size());
  EXPECT_EQ(first_id, http_.removed()[0]);

  ASSERT_TRUE(WritePicture(File(L"first.png"), 100, 100));
  Complete(0, true, 200);  // the library still delivers the removed one
  EXPECT_EQ(L"https://img/second.png", Manager()->GetCurrentUrl());
  EXPECT_TRUE(Form()->GetImagePathShown().empty()) << "still loading the second picture";
  EXPECT_EQ(1u, http_.removed().size()) << "the newer download keeps running";

  ASSERT_TRUE(WritePicture(File(L"second.png"), 100, 100));
  Complete(1, true, 200);
  EXPECT_EQ(File(L"second.png"), Form()->GetImagePathShown());
}

TEST_F(ImageViewDownloadTest, FailedDownloadThatDecodesShowsTheErrorAndCanBeRetried) {
  Request(L"c.png", L"https://img/c.png");
  ASSERT_TRUE(WritePicture(File(L"c.png"), 64, 64));
  // A failed transfer shows the error picture and deletes the file, even though the file would
  // decode.
  Complete(0, false, 0);
  EXPECT_EQ(ImageViewManager::ErrorImagePath(), Form()->GetImagePathShown());
  EXPECT_FALSE(uikit_test::FileExists(File(L"c.png"))) << "an unfinished file is not kept";
  Request(L"c.png", L"https://img/c.png");
  EXPECT_EQ(2u, http_.started()) << "asking again downloads again";
}

TEST_F(ImageViewDownloadTest, ClosingTheWindowRemovesTheDownloadAndIgnoresItsEnd) {
  Request(L"d.png", L"https://img/d.png");
  const int id = Manager()->GetRequestId();
  // Closing removes the running download and clears the URL; a completion that arrives afterwards
  // must not bring the form back.
  DestroyWindow(Form()->GetHWND());
  PumpFor(30);
  EXPECT_EQ(nullptr, Form());
  ASSERT_EQ(1u, http_.removed().size());
  EXPECT_EQ(id, http_.removed()[0]);
  EXPECT_TRUE(Manager()->GetCurrentUrl().empty());
  ASSERT_TRUE(WritePicture(File(L"d.png"), 64, 64));
  Complete(0, true, 200);
  EXPECT_EQ(nullptr, Form()) << "a closed viewer does not reopen";
}

TEST_F(ImageViewDownloadTest, EmptyNeighbourListNeverNavigates) {
  // Both values start at -1, so the test can see that the manager writes them: 0 and 0 when there
  // is no list.
  int index = -1, count = -1;
  Manager()->GetIndexAndCount(&index, &count);
  EXPECT_EQ(0, index);
  EXPECT_EQ(0, count);
  // With no neighbours, neither direction navigates or is offered.
  EXPECT_FALSE(Manager()->Navigate(true));
  EXPECT_FALSE(Manager()->Navigate(false));
  EXPECT_FALSE(Manager()->CanNavigate(true));
}

// Downloads through libweft.dll from a loopback server.
class ImageViewLibraryTest : public ImageViewWindowTest {
 protected:
  void SetUp() override {
    // The library must have loaded. The PNG bytes are then kept, so every served path answers with
    // this same picture.
    ASSERT_TRUE(weft_.usable());
    ASSERT_TRUE(WritePicture(File(L"served.png"), 90, 60));
    picture_ = ReadAll(File(L"served.png"));
    ASSERT_FALSE(picture_.empty());
  }
  // Asks for the picture at |path| of the server, as the page's request does, and waits until
  // the window shows it; the download's request id.
  int ShowServed(const std::string& path, const std::wstring& file) {
    // Registers the path with status 200 and the PNG body, then asks for it by the server's URL.
    // The id is read at once, while the download is still running.
    server_.Add(path, {200, picture_, "image/png"});
    const std::string url = server_.Url(path);
    Manager()->ShowImage(File(file), url, velt::UTF8ToUTF16(url), true, false);
    const int id = Manager()->GetRequestId();
    // Allows up to ten seconds for the loopback download and the paint.
    EXPECT_TRUE(PumpUntil([&] { return Form() && Form()->GetImagePathShown() == File(file); },
                          10000))
        << url;
    return id;
  }

  app_test::WeftRemoveRecorder weft_;
  test_util::LoopbackServer server_;
  std::string picture_;
};

// The library keeps a request until it is removed, finished or not: the finished download goes
// at the switch to the next picture, and the last one when the window closes.
TEST_F(ImageViewLibraryTest, FinishedDownloadIsRemovedAtTheNextPictureAndAtClose) {
  const int first = ShowServed("/first.png", L"first.png");
  ASSERT_GT(first, 0);
  EXPECT_TRUE(weft_.removed().empty()) << "the picture shown keeps its request";
  const int second = ShowServed("/second.png", L"second.png");
  ASSERT_GT(second, first);
  // Showing the second picture removes the first picture's finished request, and only that one.
  EXPECT_EQ(std::vector<int>{first}, weft_.removed());

  // The same URL and file again start no request and remove nothing.
  Manager()->ShowImage(File(L"second.png"), server_.Url("/second.png"),
                       velt::UTF8ToUTF16(server_.Url("/second.png")), true, false);
  PumpFor(30);
  EXPECT_EQ(std::vector<int>{first}, weft_.removed()) << "the same picture again keeps it";

  DestroyWindow(Form()->GetHWND());
  PumpFor(30);
  // Closing removes the second request, after which the manager reports -1 for no current request;
  // each path was fetched exactly once.
  EXPECT_EQ((std::vector<int>{first, second}), weft_.removed());
  EXPECT_EQ(-1, Manager()->GetRequestId());
  EXPECT_EQ(1u, server_.RequestsTo("/first.png").size());
  EXPECT_EQ(1u, server_.RequestsTo("/second.png").size());
}

TEST_F(ImageViewLibraryTest, FailedDownloadIsRemovedAtTheNextPicture) {
  // A 404 with an HTML body: the error picture shows, but the failed request is kept until the
  // next picture replaces it.
  server_.Add("/missing.png", {404, "<html>not found</html>", "text/html"});
  const std::string url = server_.Url("/missing.png");
  Manager()->ShowImage(File(L"missing.png"), url, velt::UTF8ToUTF16(url), true, false);
  const int failed = Manager()->GetRequestId();
  ASSERT_GT(failed, 0);
  ASSERT_TRUE(PumpUntil(
      [&] { return Form()->GetImagePathShown() == ImageViewManager::ErrorImagePath(); }, 10000));
  EXPECT_TRUE(weft_.removed().empty());
  const int next = ShowServed("/next.png", L"next.png");
  ASSERT_GT(next, failed);
  EXPECT_EQ(std::vector<int>{failed}, weft_.removed());
}

}  // namespace
