// The common file dialogs (open, save and, in the setup programs, choose a folder) as dialogs
// that run on a thread of their own (see AsyncModalRunner). The result callback runs on the UI
// thread; bind it weakly to the window it serves, since the dialog and its callback die with
// the runner shortly after the result is posted.
#ifndef UIKIT_SHARED_MODAL_WND_FILE_DIALOG_EX_H_
#define UIKIT_SHARED_MODAL_WND_FILE_DIALOG_EX_H_

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <map>
#include <string>

#include "uikit/shared/modal_wnd/modal_wnd_base.h"
#include "uikit/shared/modal_wnd/ui_thread_post.h"

#ifndef UIKIT_MODAL_SETUP_BUILD
#include "include/cef_base.h"
#endif

class CFileDialogEx : public ModalWndBase
#ifndef UIKIT_MODAL_SETUP_BUILD
    , public CefBaseRefCounted
#endif
{
 public:
  enum Mode { kModeNone = 0, kModeOpen = 1, kModeSave = 2, kModeFolder = 3 };
  static constexpr int kFileNameLength = 260;
  static constexpr int kFilterLength = 260;
  static constexpr int kDefExtLength = 64;

  CFileDialogEx();
  ~CFileDialogEx() override = default;

  // Each entry is (description, pattern), for example ("图片格式(*.png)", "*.png"); the list is
  // cut to the buffer, which always ends in two NULs.
  void SetFilter(const std::map<std::wstring, std::wstring>& filters);
  // At most 259 characters are kept.
  void SetDefaultFileName(const wchar_t* name);

#ifndef UIKIT_MODAL_SETUP_BUILD
  // Stores |callback|, switches to save mode and hands the dialog to the runner manager, which
  // owns it from here on. Returns once the dialog's thread has started.
  void ShowSaveDialogAsync(const modal_wnd::DialogCallback& callback);
#endif

  // ModalWndBase: on the runner's thread.
  void RunModal() override;

  // Set by callers before the dialog runs.
  OPENFILENAMEW ofn;
#ifdef UIKIT_MODAL_SETUP_BUILD
  BROWSEINFOW browse_info;
#endif
  wchar_t def_ext[kDefExtLength];
  wchar_t filter[kFilterLength];
  wchar_t file_name[kFileNameLength];
  int mode = kModeNone;
  modal_wnd::DialogCallback callback;

#ifndef UIKIT_MODAL_SETUP_BUILD
  // The engine's counting interface; the runner owns the dialog and nothing takes references.
  void AddRef() const override {}
  bool Release() const override { return false; }
  bool HasOneRef() const override { return true; }
  bool HasAtLeastOneRef() const override { return true; }
#endif

 private:
  void RunOpen();
  void RunSave();
#ifdef UIKIT_MODAL_SETUP_BUILD
  void RunFolder();
#endif
  void Deliver(int result, const std::wstring& path);
};

#endif  // UIKIT_SHARED_MODAL_WND_FILE_DIALOG_EX_H_
