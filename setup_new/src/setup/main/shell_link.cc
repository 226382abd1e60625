/*
 * Builds a shortcut with the shell's link object: COM is initialised for the call, an IShellLinkW
 * is created and filled in, and its IPersistFile saves the file.
 */
#include "setup/main/shell_link.h"

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>

#include "setup/main/scoped_com_init.h"

namespace setup {

namespace {

// Releases a COM interface at scope end.
template <typename T>
class ScopedComPtr {
 public:
  ScopedComPtr() = default;
  ScopedComPtr(const ScopedComPtr&) = delete;
  ScopedComPtr& operator=(const ScopedComPtr&) = delete;
  ~ScopedComPtr() {
    if (ptr_)
      ptr_->Release();
  }
  T* operator->() const { return ptr_; }
  T* get() const { return ptr_; }
  // Gives the out-pointer slot for creation or QueryInterface; use it on an empty holder, since an
  // interface already held would not be released.
  void** Receive() { return reinterpret_cast<void**>(&ptr_); }

 private:
  T* ptr_ = nullptr;
};

// Everything before the last backslash: "C:\App\run.exe" gives "C:\App". A path with no backslash
// gives empty text, and then no working directory is set.
std::wstring FolderOf(const std::wstring& path) {
  const size_t last = path.rfind(L'\\');
  return last == std::wstring::npos ? std::wstring() : path.substr(0, last);
}

}  // namespace

bool CreateShellLink(const std::wstring& target, const std::wstring& link_file,
                     const std::wstring& icon_file) {
  // Declared before the interface holders so that they are released before COM is uninitialised.
  ScopedComInit com;
  if (!com.usable())
    return false;
  ScopedComPtr<IShellLinkW> link;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.Receive())))
    return false;
  ScopedComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.Receive())))
    return false;
  link->SetPath(target.c_str());
  const std::wstring folder = FolderOf(target);
  if (!folder.empty())
    link->SetWorkingDirectory(folder.c_str());
  if (!icon_file.empty())
    link->SetIconLocation(icon_file.c_str(), 0);
  return file->Save(link_file.c_str(), TRUE) == S_OK;
}

}  // namespace setup
