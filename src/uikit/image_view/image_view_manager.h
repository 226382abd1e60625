// The one picture viewer of the process and the one picture download that may run for it. The
// page names an address; the picture is taken from its local file when that decodes, otherwise
// downloaded into it while the window shows the loading animation and the percentage, then
// shown, or the error picture when the download fails. Only the download that is current (the
// address shown last, in a window that still exists) may change what the window shows.
//
// UI thread only, except the three library callbacks, which only post work or log.
#ifndef UIKIT_IMAGE_VIEW_IMAGE_VIEW_MANAGER_H_
#define UIKIT_IMAGE_VIEW_IMAGE_VIEW_MANAGER_H_

#include <string>
#include <vector>

class ImageViewForm;

struct ImageRequestInfo {
  std::wstring url;
  std::wstring aux;
  std::wstring file_path;
};

class ImageViewManager {
 public:
  static ImageViewManager* GetInstance();
  static void DestroyInstance();

  // Shows the picture stored, or to be stored, at |file_path|; |url| is the download address
  // and |url_w| the same address, the key of the current picture. Returns true.
  bool ShowImage(const std::wstring& file_path, const std::string& url, std::wstring url_w,
                 bool fit_window, bool no_save);
  // Shows a local file without any download; the error picture when it does not decode.
  bool ShowLocalImage(const std::wstring& file_path, bool fit_window, bool no_save,
                      std::wstring key);
  bool Navigate(bool next);
  bool CanNavigate(bool next) const;
  void GetIndexAndCount(int* index, int* count) const;

  // The window's destructor: forget it and stop its download. Creates no manager.
  static void NotifyFormDestroyed(ImageViewForm* form);

  // The shipped picture shown when a download fails.
  static std::wstring ErrorImagePath();

  // What tests look at.
  ImageViewForm* GetForm() const { return form_; }
  const std::wstring& GetCurrentUrl() const { return current_url_; }
  int GetRequestId() const { return request_id_; }

 private:
  // What a download's callbacks carry.
  struct Download {
    std::wstring file_path;
    std::string url;
    std::wstring url_w;
    bool fit_window = false;
    bool no_save = false;
    int serial = 0;
  };

  ImageViewManager() = default;

  void EnsureForm();
  void ShowWindowOnTop();
  void CancelDownload();
  void StartDownload(const Download& download);
  bool IsCurrent(const Download& download) const;
  void HandleImageDownloaded(bool ok, int status, const Download& download);
  void ShowImageDownloadProgress(int percent, const Download& download);
  int FindCurrent() const;
  void OnFormDestroyed(ImageViewForm* form);

  // The download started last, running or finished: the library keeps a request until it is
  // removed, which the next switch of picture or the window's close does. -1: none.
  int request_id_ = -1;
  ImageViewForm* form_ = nullptr;
  std::wstring current_url_;
  std::vector<ImageRequestInfo> request_infos_;
  // Numbers each download; only the one numbered here may still report. 0: none.
  int current_serial_ = 0;
  int last_serial_ = 0;

  static ImageViewManager* instance_;
};

#endif  // UIKIT_IMAGE_VIEW_IMAGE_VIEW_MANAGER_H_
