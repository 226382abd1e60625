// Makes the parent folders of the files an unpacking writes. A folder is asked for once per
// unpacking, not once per file in it: every call to create a folder resolves its whole path.
// One thread uses a maker.
#ifndef SETUP_MAIN_PARENT_FOLDERS_H_
#define SETUP_MAIN_PARENT_FOLDERS_H_

#include <functional>
#include <set>
#include <string>

namespace setup {

class ParentFolderMaker {
 public:
  // Creates one folder; true when it exists afterwards.
  using CreateFolder = std::function<bool(const std::wstring& folder)>;

  ParentFolderMaker();  // with CreateDirectoryW
  explicit ParentFolderMaker(CreateFolder create) : create_(std::move(create)) {}

  // Creates every missing parent folder of |target| ("/"-separated) from the top down and
  // returns |target| with backslashes. Failures are not reported (the drive itself cannot be
  // created): a real one shows when the file is created. A folder that could not be made is
  // asked for again by the next file.
  std::wstring MakeParents(std::wstring target);

 private:
  CreateFolder create_;
  std::set<std::wstring> made_;  // as passed to |create_|, backslashes
};

}  // namespace setup

#endif  // SETUP_MAIN_PARENT_FOLDERS_H_
