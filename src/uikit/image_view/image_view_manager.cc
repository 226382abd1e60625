#include "uikit/image_view/image_view_manager.h"

#include <windows.h>

#include <memory>

#include "app/service/http_call.h"
#include "app/utils/http_library.h"
#include "app/utils/program_path.h"
#include "base/log/log.h"
#include "base/util/at_exit.h"
#include "base/util/string_util.h"
#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"
#include "ui/utils/gdiplus_include.h"
#include "uikit/image_view/image_view_form.h"

ImageViewManager* ImageViewManager::instance_ = nullptr;

namespace {

// The status the library gives a request that was removed.
constexpr int kStatusRemoved = 2;

// |path| loaded as a picture, and GDI+'s status for it (0: it decodes; the picture is then set).
struct LoadedPicture {
  std::unique_ptr<Gdiplus::Image> image;
  int status = Gdiplus::FileNotFound;
};

LoadedPicture LoadPicture(const std::wstring& path) {
  LoadedPicture loaded;
  loaded.image.reset(Gdiplus::Image::FromFile(path.c_str()));
  loaded.status = loaded.image ? static_cast<int>(loaded.image->GetLastStatus())
                               : static_cast<int>(Gdiplus::OutOfMemory);
  if (loaded.status != Gdiplus::Ok)
    loaded.image.reset();
  return loaded;
}

bool FileExists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void PostToUi(std::function<void()> task) { CefPostTask(TID_UI, base::Closure(std::move(task))); }

}  // namespace

ImageViewManager* ImageViewManager::GetInstance() {
  if (!instance_) {
    instance_ = new ImageViewManager();
    velt::AtExitManager::RegisterTask(&ImageViewManager::DestroyInstance);
  }
  return instance_;
}

void ImageViewManager::DestroyInstance() {
  // The window, if any, deletes itself; it must not reach a manager that is gone.
  delete instance_;
  instance_ = nullptr;
}

std::wstring ImageViewManager::ErrorImagePath() {
  return ProgramPath(L"themes\\default\\imageview\\image_img_error.png");
}

void ImageViewManager::EnsureForm() {
  if (form_)
    return;
  auto* form = new ImageViewForm();
  if (!form->Create(nullptr, L"", WS_OVERLAPPEDWINDOW, 0, true)) {
    if (ui::Window::NoNativeWindowMade())
      delete form;
    VLOG(LV_ERR, "View image error, cannot create the viewer window");
    return;
  }
  form_ = form;
}

void ImageViewManager::ShowWindowOnTop() {
  if (!form_)
    return;
  HWND hwnd = form_->GetHWND();
  if (!::IsWindowVisible(hwnd)) {
    if (::IsWindow(hwnd))
      ::ShowWindow(hwnd, SW_SHOWNORMAL);
    form_->CenterWindow();
  }
  ::BringWindowToTop(hwnd);
}

void ImageViewManager::CancelDownload() {
  current_serial_ = 0;
  if (request_id_ == -1)
    return;
  http_library::RemoveRequest(request_id_);
  request_id_ = -1;
}

bool ImageViewManager::ShowImage(const std::wstring& file_path, const std::string& url,
                                 std::wstring url_w, bool fit_window, bool no_save) {
  EnsureForm();
  if (!current_url_.empty() && current_url_ != url_w)
    CancelDownload();  // a switch of picture stops the previous download
  LoadedPicture picture;
  if (FileExists(file_path))
    picture = LoadPicture(file_path);
  if (picture.image) {
    if (form_)
      form_->ShowImage(fit_window, no_save, file_path, std::move(picture.image));
  } else if (url_w != current_url_) {
    ::DeleteFileW(file_path.c_str());  // a broken or partial file
    if (form_)
      form_->ShowLoading();
    StartDownload(Download{file_path, url, url_w, fit_window, no_save, ++last_serial_});
  }
  ShowWindowOnTop();
  current_url_ = std::move(url_w);
  return true;
}

void ImageViewManager::StartDownload(const Download& download) {
  CancelDownload();  // a finished one still held, when no switch of picture removed it
  current_serial_ = download.serial;
  HttpCall call;
  call.url = download.url;
  auto done = [download](bool ok, int status) {
    PostToUi([download, ok, status] {
      if (instance_)
        instance_->HandleImageDownloaded(ok, status, download);
    });
  };
  auto progress = [download](double, double, double total, double received) {
    if (received <= 0 || total <= 0)
      return;
    const int percent = static_cast<int>(received * 100 / total);
    PostToUi([download, percent] {
      if (instance_)
        instance_->ShowImageDownloadProgress(percent, download);
    });
  };
  auto transfer = [url_w = download.url_w](double, double, double, double speed) {
    if (speed > 0)
      VLOGW(LV_APP, L"View image http end, download_speed:%lf KB/s, msgid:%s", speed / 1024,
            url_w.c_str());
  };
  request_id_ = StartHttpDownload(call, download.file_path, done, progress, transfer);
}

bool ImageViewManager::IsCurrent(const Download& download) const {
  return form_ && download.serial == current_serial_ && download.url_w == current_url_;
}

void ImageViewManager::HandleImageDownloaded(bool ok, int status, const Download& download) {
  if (!IsCurrent(download)) {
    // Removed, replaced by another picture, or its window closed: it must not bring its
    // picture back, reopen the window or stop the newer download.
    VLOGW(LV_APP, L"View image late completion dropped, suc:%d, ret:%d, msgid:%s", ok, status,
          download.url_w.c_str());
    return;
  }
  LoadedPicture picture = LoadPicture(download.file_path);
  const int image_status = picture.status;
  // The finished request stays with the library until it is removed: its id is kept for the
  // next switch of picture or the window's close, which remove it.
  if (ok && status == 200 && image_status == Gdiplus::Ok) {
    current_serial_ = 0;
    form_->ShowImage(download.fit_window, download.no_save, download.file_path,
                     std::move(picture.image));
    ShowWindowOnTop();
    return;
  }
  VLOGW(LV_ERR, L"View image error, suc:%d, ret:%d, img:%d, msgid:%s", ok, status, image_status,
        download.url_w.c_str());
  if (status == kStatusRemoved && image_status != Gdiplus::Ok)
    return;
  current_serial_ = 0;
  if (image_status == Gdiplus::Ok) {
    picture.image.reset();  // release the file before removing it
    // A failed transfer that left something decodable: not trusted. The next request for the
    // address downloads it again.
    ::DeleteFileW(download.file_path.c_str());
    current_url_.clear();
  } else {
    current_url_ = download.url_w;
  }
  form_->ShowImage(download.fit_window, download.no_save, ErrorImagePath());
  ShowWindowOnTop();
}

void ImageViewManager::ShowImageDownloadProgress(int percent, const Download& download) {
  if (!IsCurrent(download) || !::IsWindow(form_->GetHWND()))
    return;  // progress of a download that is no longer current
  form_->ShowDownloadProgress(percent);
}

bool ImageViewManager::ShowLocalImage(const std::wstring& file_path, bool fit_window,
                                      bool no_save, std::wstring key) {
  EnsureForm();
  std::wstring path = file_path;
  const bool exists = FileExists(file_path);
  LoadedPicture picture;
  if (exists)
    picture = LoadPicture(file_path);
  if (!picture.image) {
    VLOGW(LV_ERR, L"View image error, file_exist:%d, img:%d, file_path:%s", exists ? 1 : 0,
          picture.status, file_path.c_str());
    path = ErrorImagePath();
  }
  current_url_ = std::move(key);
  if (form_)
    form_->ShowImage(fit_window, no_save, path, std::move(picture.image));
  ShowWindowOnTop();
  return true;
}

int ImageViewManager::FindCurrent() const {
  for (size_t i = 0; i < request_infos_.size(); ++i)
    if (request_infos_[i].url == current_url_)
      return static_cast<int>(i);
  return -1;
}

bool ImageViewManager::Navigate(bool next) {
  const int current = FindCurrent();
  if (current < 0)
    return false;
  const int target = current + (next ? 1 : -1);
  if (target < 0 || target >= static_cast<int>(request_infos_.size()))
    return false;
  const ImageRequestInfo info = request_infos_[target];
  if (FileExists(info.file_path) || info.aux.empty())
    ShowLocalImage(info.file_path, false, false, info.url);
  return true;
}

bool ImageViewManager::CanNavigate(bool next) const {
  const int current = FindCurrent();
  if (current < 0)
    return false;
  const int target = current + (next ? 1 : -1);
  return target >= 0 && target < static_cast<int>(request_infos_.size());
}

void ImageViewManager::GetIndexAndCount(int* index, int* count) const {
  *count = static_cast<int>(request_infos_.size());
  *index = FindCurrent() + 1;
}

void ImageViewManager::NotifyFormDestroyed(ImageViewForm* form) {
  if (instance_)
    instance_->OnFormDestroyed(form);
}

void ImageViewManager::OnFormDestroyed(ImageViewForm* form) {
  if (form != form_)
    return;
  form_ = nullptr;
  current_url_.clear();
  request_infos_.clear();
  CancelDownload();
}
