/*
 * Runs the save-as and copy-picture flows for page URLs. SaveUrlAs makes a SaveAsTask and shows
 * the save dialog through RunDialog. DialogCallback writes the chosen path into the task and
 * continues to StartDownload. CopyImageFromUrl goes straight to StartDownload, passing the URL as
 * its paths. StartDownload cancels any running request and starts a GET whose RequestClient ends
 * in OnDownloaded; for a 2xx answer, that writes the body to the task's path or decodes it onto
 * the clipboard. running_request_ holds the one download in flight.
 */
#include "app/service/save_as_helper.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "app/service/request_client.h"
#include "app/utils/clipboard_util.h"
#include "base/file/file_util.h"
#include "base/log/log.h"
#include "base/util/string_util.h"
#include "include/cef_request.h"

namespace orbanel_util {

void DialogCallback::OnFileDialogDismissed(int selected_accept_filter,
                                           const std::vector<CefString>& file_paths) {
  if (!file_paths.empty()) {
    // For a folder pick the filter index is left as it was and the path gets a trailing backslash,
    // so C:\out becomes C:\out\.
    const int type = task_->mode & FILE_DIALOG_TYPE_MASK;
    if (type != FILE_DIALOG_OPEN_FOLDER) task_->selected_filter = selected_accept_filter;
    // Only the first chosen path is kept in the task; the joined string passed on still carries
    // all of them.
    task_->path = file_paths[0].ToWString();
    if (type == FILE_DIALOG_OPEN_FOLDER && (task_->path.empty() || task_->path.back() != L'\\'))
      task_->path += L'\\';
  }
  std::string joined;
  for (const CefString& path : file_paths) {
    if (!joined.empty()) joined += "|";
    joined += path.ToString();
  }
  // The local reference keeps the task alive through the continuation and the busy reset after the
  // callback lets go of it.
  CefRefPtr<SaveAsTask> task = task_;
  task_ = nullptr;
  if (continuation_) continuation_(task, joined);
  // busy drops only after the continuation has started the download.
  task->busy = false;
}

}  // namespace orbanel_util

namespace {

// Decodes |body| as a picture and puts it on the clipboard over opaque black.
void CopyPictureToClipboard(const std::string& body) {
  std::unique_ptr<Gdiplus::Bitmap> picture = BitmapFromMemory(body.data(), body.size());
  if (!picture || picture->GetLastStatus() != Gdiplus::Ok) {
    VLOG(LV_WAR, "[saveas]the download is no picture");
    return;
  }
  HBITMAP bitmap = nullptr;
  // A failed conversion returns without a log; the GDI bitmap is freed once its bytes are copied.
  if (picture->GetHBITMAP(Gdiplus::Color(0xff000000), &bitmap) != Gdiplus::Ok || !bitmap) return;
  std::string dib;
  BitmapToDibBytes(bitmap, dib);
  ::DeleteObject(bitmap);
  if (!SetClipboardDib(dib)) VLOG(LV_WAR, "[saveas]the picture could not be put on the clipboard");
}

}  // namespace

SaveAsHelper* SaveAsHelper::GetInstance() {
  static SaveAsHelper* helper = new SaveAsHelper();  // lives as long as the process
  return helper;
}

void SaveAsHelper::SaveUrlAs(CefRefPtr<CefBrowser> browser, const std::string& url,
                             const std::wstring& default_name) {
  CefRefPtr<SaveAsTask> task = new SaveAsTask();
  task->path = default_name;
  task->copy_to_clipboard = false;
  task->mode = FILE_DIALOG_SAVE | FILE_DIALOG_OVERWRITEPROMPT_FLAG;
  task->busy = true;
  task->url = url;
  CefRefPtr<orbanel_util::DialogCallback> callback = new orbanel_util::DialogCallback(
      [this](CefRefPtr<SaveAsTask> done, const std::string& paths) { StartDownload(done, paths); },
      task);
  RunDialog(browser, task, callback.get());
}

void SaveAsHelper::RunDialog(CefRefPtr<CefBrowser> browser, CefRefPtr<SaveAsTask> task,
                             CefRefPtr<CefRunFileDialogCallback> callback) {
  if (dialog_runner_) {
    dialog_runner_(browser, task, callback);
    return;
  }
  // Without a test runner and without a browser nothing happens, and the continuation never runs.
  if (!browser) return;
  browser->GetHost()->RunFileDialog(static_cast<CefBrowserHost::FileDialogMode>(task->mode),
                                    L"保存文件", task->path, std::vector<CefString>(),
                                    task->selected_filter, callback);
}

void SaveAsHelper::CopyImageFromUrl(CefRefPtr<CefBrowser> browser, const std::string& url) {
  CefRefPtr<SaveAsTask> task = new SaveAsTask();
  task->copy_to_clipboard = true;
  task->url = url;
  // The URL serves only as a non-empty paths argument; no dialog runs and task->path stays empty.
  StartDownload(task, url);
}

void SaveAsHelper::StartDownload(CefRefPtr<SaveAsTask> task, const std::string& paths) {
  if (paths.empty()) return;  // the dialog was cancelled
  // Cancelling first drops the older request's completion, so its late answer cannot write a file
  // or the clipboard for a replaced task.
  CancelRunningRequest();
  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetURL(task->url);
  request->SetMethod("GET");
  CefRefPtr<orbanel_service::RequestClient> client = new orbanel_service::RequestClient(
      [this, task](int error, int status, const std::string& body) {
        OnDownloaded(task, error, status, body);
      });
  // running_request_ keeps the request so a later download can cancel it; the null context selects
  // the global request context.
  running_request_ = CefURLRequest::Create(request, client.get(), nullptr);
}

void SaveAsHelper::OnDownloaded(CefRefPtr<SaveAsTask> task, int error, int status,
                                const std::string& body) {
  // The request is over, so it is forgotten before any early return.
  running_request_ = nullptr;
  if (error != 0) return;
  // An error page is no picture and no file the user asked for.
  if (status < 200 || status > 299) {
    VLOG(LV_WAR, "[saveas]download answered %d; nothing kept", status);
    return;
  }
  if (task->copy_to_clipboard) {
    CopyPictureToClipboard(body);
    return;
  }
  // A write that reports fewer bytes than the body counts as a failure and is only logged.
  if (velt::WriteWholeFile(task->path, body) != static_cast<int64_t>(body.size()))
    VLOGW(LV_WAR, L"[saveas]cannot write %s", task->path.c_str());
}

void SaveAsHelper::CancelRunningRequest() {
  if (!running_request_) return;
  CefRefPtr<CefURLRequestClient> client = running_request_->GetClient();
  // Only a client of this type can be told to drop its completion before Cancel.
  if (auto* ours = dynamic_cast<orbanel_service::RequestClient*>(client.get()))
    ours->DropCompletion();
  running_request_->Cancel();
  running_request_ = nullptr;
}
