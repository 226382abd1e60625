#ifndef APP_SERVICE_SAVE_AS_HELPER_H_
#define APP_SERVICE_SAVE_AS_HELPER_H_

#include <functional>
#include <string>

#include "include/cef_browser.h"
#include "include/cef_urlrequest.h"

// One save or copy asked for from the page's context menu. Each request has its own task, so a
// copy asked for while a save dialog is open never takes over the save.
class SaveAsTask : public virtual CefBaseRefCounted {
 public:
  int mode = 0;             // file-dialog mode
  int selected_filter = 0;  // file-type filter chosen in the dialog
  std::wstring path;        // the dialog's default path, then the chosen file
  bool busy = false;        // a dialog is open for it
  std::string url;
  bool copy_to_clipboard = false;

 private:
  IMPLEMENT_REFCOUNTING(SaveAsTask);
};

namespace orbanel_util {

// Answers the save dialog: remembers the chosen file in the task and continues with the
// address and the chosen paths joined with "|" (empty when cancelled).
class DialogCallback : public CefRunFileDialogCallback {
 public:
  using Continuation = std::function<void(CefRefPtr<SaveAsTask> task, const std::string& paths)>;

  DialogCallback(Continuation continuation, CefRefPtr<SaveAsTask> task)
      : continuation_(std::move(continuation)), task_(task) {}

  void OnFileDialogDismissed(int selected_accept_filter,
                             const std::vector<CefString>& file_paths) override;

 private:
  Continuation continuation_;
  CefRefPtr<SaveAsTask> task_;
  IMPLEMENT_REFCOUNTING(DialogCallback);
};

}  // namespace orbanel_util

// Saves a link or picture of the page as a file (after the engine's save dialog), or copies a
// picture to the clipboard, downloading it through an engine URL request. A new download cancels
// the one that runs. UI thread; one per process, never destroyed.
class SaveAsHelper {
 public:
  static SaveAsHelper* GetInstance();

  void SaveUrlAs(CefRefPtr<CefBrowser> browser, const std::string& url,
                 const std::wstring& default_name);
  void CopyImageFromUrl(CefRefPtr<CefBrowser> browser, const std::string& url);
  // The dialog's continuation: downloads the task's address unless |paths| is empty.
  void StartDownload(CefRefPtr<SaveAsTask> task, const std::string& paths);
  // The download's end: a file written or a picture put on the clipboard, only for a whole
  // 2xx answer.
  void OnDownloaded(CefRefPtr<SaveAsTask> task, int error, int status, const std::string& body);
  void CancelRunningRequest();

  // Test seam: shows the save dialog in place of the engine's (null restores the engine's).
  using DialogRunner = std::function<void(CefRefPtr<CefBrowser> browser,
                                          CefRefPtr<SaveAsTask> task,
                                          CefRefPtr<CefRunFileDialogCallback> callback)>;
  void SetDialogRunnerForTesting(DialogRunner runner) { dialog_runner_ = std::move(runner); }

 private:
  SaveAsHelper() = default;
  void RunDialog(CefRefPtr<CefBrowser> browser, CefRefPtr<SaveAsTask> task,
                 CefRefPtr<CefRunFileDialogCallback> callback);

  CefRefPtr<CefURLRequest> running_request_;
  DialogRunner dialog_runner_;
};

#endif  // APP_SERVICE_SAVE_AS_HELPER_H_
