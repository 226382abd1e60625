// Save-as and picture copy from the page, through the engine's URL requests against a loopback
// server; the save dialog is answered by the test.
#include "app/service/save_as_helper.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/utils/clipboard_util.h"
#include "app_test_util.h"
#include "base/file/file_util.h"
#include "common/loopback_server.h"
#include "include/cef_app.h"
#include "include/wrapper/cef_closure_task.h"
#include "picture_test_util.h"

namespace {

// Registered during static initialization, so GDI+ is running before any test writes its PNG.
// Google Test owns and deletes the environment.
const auto* const g_gdiplus_environment =
    ::testing::AddGlobalTestEnvironment(new app_test::GdiplusEnvironment);

// The red and blue of the clipboard's picture at (x, 0), as 0xRRGGBB.
unsigned ClipboardPixel(int x) {
  // 0xFFFFFFFF comes back when the clipboard cannot be opened, holds no DIB, or uses fewer than 24
  // bits per pixel. It cannot equal any 0xRRGGBB value.
  unsigned rgb = 0xFFFFFFFF;
  if (!::OpenClipboard(nullptr)) return rgb;
  if (HANDLE data = ::GetClipboardData(CF_DIB)) {
    if (auto* info = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(data))) {
      const int bytes_per_pixel = info->biBitCount / 8;
      // Each row is padded to a multiple of 4 bytes. At 24 bits, a width of 7 gives (168 + 31) /
      // 32 * 4 = 24 bytes rather than 21. At 32 bits, it gives 28 bytes.
      const int row = ((info->biWidth * info->biBitCount + 31) / 32) * 4;
      const int rows = info->biHeight;
      const auto* bits = reinterpret_cast<const unsigned char*>(info + 1);
      // Bottom-up: the picture's top row is the last in memory.
      const unsigned char* p = bits + (rows - 1) * row + x * bytes_per_pixel;
      // DIB pixels are stored blue, green, red, so p[2] is red.
      if (bytes_per_pixel >= 3) rgb = (p[2] << 16) | (p[1] << 8) | p[0];
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return rgb;
}

class SaveAsHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CefSettings settings;
    settings.no_sandbox = 1;
    settings.log_file = dir_.path() + L"\\web_log.txt";
    ASSERT_TRUE(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, nullptr, nullptr));
    // The dialog runner records the task and callback instead of showing a dialog, so a test
    // answers each dialog by the order of its SaveUrlAs call.
    helper()->SetDialogRunnerForTesting(
        [this](CefRefPtr<CefBrowser>, CefRefPtr<SaveAsTask> task,
               CefRefPtr<CefRunFileDialogCallback> callback) {
          dialogs_.push_back(task);
          callbacks_.push_back(callback);
        });
    // The clipboard starts as known text, so a test can see whether a copy replaced it.
    SetClipboardText(L"before");
    const std::wstring png = dir_.path() + L"\\p.png";
    app_test::WritePng(png);
    ASSERT_TRUE(velt::ReadWholeFile(png, png_));
    server_.Add("/pic.png", {200, png_, "image/png"});
    server_.Add("/doc.txt", {200, "the document", "text/plain"});
    // The last test expects this route to be still downloading when its copy starts.
    server_.Add("/slow.txt", {200, "slow document", "text/plain", {}, 1500});
    server_.Add("/missing.txt", {404, "not found page", "text/html"});
  }
  void TearDown() override {
    // The running request is cancelled and the runner removed before the engine shuts down, so no
    // request or recorded callback outlives it.
    helper()->CancelRunningRequest();
    helper()->SetDialogRunnerForTesting(nullptr);
    dialogs_.clear();
    callbacks_.clear();
    CefShutdown();
  }

  SaveAsHelper* helper() { return SaveAsHelper::GetInstance(); }

  // Runs the engine's loop until |done| or |limit_ms|; false on the limit.
  bool RunUntil(const std::function<bool()>& done, int limit_ms = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    bool met = false;
    std::function<void()> check;
    check = [&] {
      met = done();
      if (met || std::chrono::steady_clock::now() > deadline) {
        CefQuitMessageLoop();
        return;
      }
      CefPostDelayedTask(TID_UI, base::Closure(check), 20);
    };
    CefPostTask(TID_UI, base::Closure(check));
    CefRunMessageLoop();
    return met;
  }
  void Answer(size_t dialog, const std::vector<CefString>& paths) {
    // An empty list of paths is how a cancelled dialog is answered.
    callbacks_[dialog]->OnFileDialogDismissed(0, paths);
  }
  std::string FileText(const std::wstring& path) {
    std::string text;
    return velt::ReadWholeFile(path, text) ? text : "<none>";
  }

  app_test::ScopedTempDir dir_;
  test_util::LoopbackServer server_;
  std::string png_;
  std::vector<CefRefPtr<SaveAsTask>> dialogs_;
  std::vector<CefRefPtr<CefRunFileDialogCallback>> callbacks_;
};

TEST_F(SaveAsHelperTest, SavesTheChosenFileAfterTheDialog) {
  helper()->SaveUrlAs(nullptr, server_.Url("/doc.txt"), L"doc.txt");
  ASSERT_EQ(1u, dialogs_.size());
  EXPECT_EQ(FILE_DIALOG_SAVE | FILE_DIALOG_OVERWRITEPROMPT_FLAG, dialogs_[0]->mode);
  EXPECT_EQ(L"doc.txt", dialogs_[0]->path);
  EXPECT_TRUE(dialogs_[0]->busy);
  EXPECT_TRUE(server_.Requests().empty());  // nothing downloads before the answer

  // Wide characters in the name check that the chosen path is kept as wide text.
  const std::wstring path = dir_.path() + L"\\saved \u6587\u4EF6.txt";
  Answer(0, {path});
  EXPECT_FALSE(dialogs_[0]->busy);
  EXPECT_EQ(path, dialogs_[0]->path);
  EXPECT_TRUE(RunUntil([&] { return FileText(path) == "the document"; })) << FileText(path);
  EXPECT_EQ("GET", server_.Requests()[0].method);
}

TEST_F(SaveAsHelperTest, CancelledDialogOrFailedDownloadWritesNothing) {
  helper()->SaveUrlAs(nullptr, server_.Url("/doc.txt"), L"doc.txt");
  Answer(0, {});
  RunUntil([] { return false; }, 500);
  EXPECT_TRUE(server_.Requests().empty());

  // A non-2xx answer is no file the user asked for.
  const std::wstring missing = dir_.path() + L"\\missing.txt";
  helper()->SaveUrlAs(nullptr, server_.Url("/missing.txt"), L"missing.txt");
  Answer(1, {missing});
  // After the server has seen the request, the loop runs 500 ms more, so a file written late would
  // still show up.
  ASSERT_TRUE(RunUntil([&] { return server_.Requests().size() == 1; }));
  RunUntil([] { return false; }, 500);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(missing.c_str()));

  // An engine error (nobody listens) writes nothing and leaves the clipboard alone.
  const std::wstring unreachable = dir_.path() + L"\\unreachable.txt";
  // Port 1 on loopback is expected to refuse the connection, which makes the download fail inside
  // the engine.
  helper()->SaveUrlAs(nullptr, "http://127.0.0.1:1/x", L"x");
  Answer(2, {unreachable});
  helper()->CopyImageFromUrl(nullptr, "http://127.0.0.1:1/pic.png");
  RunUntil([] { return false; }, 1500);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(unreachable.c_str()));
  EXPECT_EQ(L"before", app_test::ClipboardText());
}

TEST_F(SaveAsHelperTest, CopyPutsThePictureOnTheClipboardOverBlack) {
  helper()->CopyImageFromUrl(nullptr, server_.Url("/pic.png"));
  ASSERT_TRUE(RunUntil([] { return IsClipboardFormatAvailable(CF_DIB) != FALSE; }));
  EXPECT_EQ(0x000000u, ClipboardPixel(0));  // the transparent pixel, on black
  EXPECT_EQ(0xFF0000u, ClipboardPixel(1));

  // A body that is no picture leaves the clipboard as it was.
  SetClipboardText(L"before");
  helper()->CopyImageFromUrl(nullptr, server_.Url("/doc.txt"));
  // Two requests have now reached the server: the picture and the text. The extra 300 ms gives the
  // failed decode time to touch the clipboard.
  ASSERT_TRUE(RunUntil([&] { return server_.Requests().size() == 2; }));
  RunUntil([] { return false; }, 300);
  EXPECT_EQ(L"before", app_test::ClipboardText());
}

TEST_F(SaveAsHelperTest, ACopyWhileTheSaveDialogIsOpenLeavesTheSaveAlone) {
  helper()->SaveUrlAs(nullptr, server_.Url("/doc.txt"), L"doc.txt");
  helper()->CopyImageFromUrl(nullptr, server_.Url("/pic.png"));
  ASSERT_TRUE(RunUntil([] { return IsClipboardFormatAvailable(CF_DIB) != FALSE; }));
  const std::wstring path = dir_.path() + L"\\doc.txt";
  Answer(0, {path});
  EXPECT_TRUE(RunUntil([&] { return FileText(path) == "the document"; })) << FileText(path);
  // The copy ran while the save dialog was open, and the save finished after it, yet the clipboard
  // still holds the picture.
  EXPECT_EQ(0xFF0000u, ClipboardPixel(1));  // still the picture
}

TEST_F(SaveAsHelperTest, ACopyCancelsTheRunningSaveDownload) {
  const std::wstring path = dir_.path() + L"\\slow.txt";
  helper()->SaveUrlAs(nullptr, server_.Url("/slow.txt"), L"slow.txt");
  Answer(0, {path});
  ASSERT_TRUE(RunUntil([&] { return server_.Requests().size() == 1; }));
  helper()->CopyImageFromUrl(nullptr, server_.Url("/pic.png"));
  ASSERT_TRUE(RunUntil([] { return IsClipboardFormatAvailable(CF_DIB) != FALSE; }));
  // Waiting past the slow answer shows that the cancelled download never creates the file.
  RunUntil([] { return false; }, 2000);  // past the slow answer
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str()));
}

}  // namespace
