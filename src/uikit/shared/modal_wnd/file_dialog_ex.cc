/*
 * Shows the Windows open, save and, in the setup build, folder dialogs on a runner thread and
 * posts their results to the UI thread. The constructor aims the OPENFILENAMEW block at the
 * object's own buffers. Callers fill those buffers, set a mode and hand the object to the runner
 * manager. The runner thread then calls RunModal, which picks a Run* method by mode, and those
 * report through Deliver.
 */
#include "uikit/shared/modal_wnd/file_dialog_ex.h"

#include <cassert>
#include <cstring>
#include <vector>

#include "base/synchronization/lock.h"
#include "uikit/shared/modal_wnd/async_modal_runner.h"

#if defined(__i386__)
// The dialog block as the 32-bit common dialogs read it.
static_assert(sizeof(OPENFILENAMEW) == 88, "OPENFILENAMEW is 88 bytes in the shipped programs");
#endif

namespace {

// Callers may add flags such as OFN_ALLOWMULTISELECT, which RunOpen checks; OFN_EXPLORER gives the
// NUL-separated layout that RunOpen parses.
constexpr DWORD kDialogFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                               OFN_EXTENSIONDIFFERENT | OFN_EXPLORER;

bool FileExists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

CFileDialogEx::CFileDialogEx() {
  std::memset(def_ext, 0, sizeof(def_ext));
  std::memset(filter, 0, sizeof(filter));
  std::memset(file_name, 0, sizeof(file_name));
  std::memset(&ofn, 0, sizeof(ofn));
#ifdef UIKIT_MODAL_SETUP_BUILD
  std::memset(&browse_info, 0, sizeof(browse_info));
#endif
  // The block points into this object, so the dialog writes its answer straight into file_name.
  ofn.lStructSize = sizeof(OPENFILENAMEW);
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = file_name;
  ofn.nMaxFile = kFileNameLength;
  ofn.lpstrDefExt = def_ext;
  ofn.Flags = kDialogFlags;
}

// Builds description, NUL, pattern, NUL for each entry in the map's key order, then one more NUL:
// {("Images", "*.png")} gives "Images\0*.png\0\0", and at most 259 characters are copied.
void CFileDialogEx::SetFilter(const std::map<std::wstring, std::wstring>& filters) {
  std::vector<wchar_t> list;
  for (const auto& [description, pattern] : filters) {
    list.insert(list.end(), description.begin(), description.end());
    list.push_back(L'\0');
    list.insert(list.end(), pattern.begin(), pattern.end());
    list.push_back(L'\0');
  }
  list.push_back(L'\0');
  std::memset(filter, 0, sizeof(filter));
  for (size_t i = 0; i < list.size() && i < kFilterLength - 1; ++i) {
    filter[i] = list[i];
    // Stops at the first pair of NULs, so an empty description or pattern ends the list at that
    // point.
    if (i > 0 && list[i] == L'\0' && list[i - 1] == L'\0')
      break;
  }
}

void CFileDialogEx::SetDefaultFileName(const wchar_t* name) {
  std::memset(file_name, 0, sizeof(file_name));
  if (name != nullptr)
    wcsncpy(file_name, name, kFileNameLength - 1);
}

#ifndef UIKIT_MODAL_SETUP_BUILD
// The callback is stored before RunDialog because the runner thread reads it when the dialog ends.
void CFileDialogEx::ShowSaveDialogAsync(const modal_wnd::DialogCallback& result_callback) {
  callback = result_callback;
  mode = kModeSave;
  AsyncModalRunnerManager::GetInstance()->RunDialog(this);
}
#endif

void CFileDialogEx::RunModal() {
  switch (mode) {
    case kModeOpen:
      RunOpen();
      break;
    case kModeSave:
      RunSave();
      break;
#ifdef UIKIT_MODAL_SETUP_BUILD
    case kModeFolder:
      RunFolder();
      break;
    default:
      break;  // nothing to show, no result
#else
    default:
      assert(false && "a file dialog needs a mode");
      break;
#endif
  }
}

void CFileDialogEx::RunOpen() {
  const int result = ::GetOpenFileNameW(&ofn);
  if (!(ofn.Flags & OFN_ALLOWMULTISELECT)) {
    Deliver(result, file_name);
    return;
  }
  // A multiple choice is the folder followed by the names, each ended by a NUL.
  const std::wstring folder = file_name;
  // For "C:\dir\0a.txt\0b.txt\0\0", folder is "C:\dir" and name starts at "a.txt"; the loop yields
  // "C:\dir\a.txt" and then "C:\dir\b.txt".
  const wchar_t* name = file_name + folder.size() + 1;
  // One chosen file, or a cancel, leaves a NUL right after the first string, so that string is
  // delivered once as it is.
  if (folder.size() + 1 >= kFileNameLength || *name == L'\0') {
    Deliver(result, folder);
    return;
  }
  const wchar_t* end = file_name + kFileNameLength;
  while (name < end && *name != L'\0') {
    const std::wstring path = folder + L"\\" + name;
    // Each existing file gets its own callback; names that no longer exist are skipped.
    if (FileExists(path))
      Deliver(result, path);
    name += wcsnlen(name, end - name) + 1;
  }
}

void CFileDialogEx::RunSave() {
  const int result = ::GetSaveFileNameW(&ofn);
  Deliver(result, file_name);
}

#ifdef UIKIT_MODAL_SETUP_BUILD
void CFileDialogEx::RunFolder() {
  browse_info.hwndOwner = ofn.hwndOwner;
  browse_info.pszDisplayName = file_name;
  browse_info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  PIDLIST_ABSOLUTE list = ::SHBrowseForFolderW(&browse_info);
  // Cancel returns no ID list: result 0 with an empty path.
  if (list == nullptr) {
    Deliver(0, std::wstring());
    return;
  }
  wchar_t path[MAX_PATH] = {};
  const int result = ::SHGetPathFromIDListW(list, path);
  ::CoTaskMemFree(list);
  Deliver(result, path);
}
#endif

void CFileDialogEx::Deliver(int result, const std::wstring& path) {
  // The lock is held across both the check and the post, so StopAll cannot begin between them.
  velt::ScopedLock guard(AsyncModalRunnerManager::PostingLock());
  if (!AsyncModalRunnerManager::IsPostingAllowed())
    return;  // the program is shutting down: the UI thread takes no more tasks
  modal_wnd::PostDialogResult(callback, result, path);
}
