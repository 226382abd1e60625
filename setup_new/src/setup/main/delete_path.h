// Deletes one entry of a delete list. For a folder X:
//   "X\"      removes X when it is empty;
//   "X\*"     deletes every file directly in X, sub-folders untouched;
//   "X\*.*"   deletes everything below X (sub-folders emptied and removed), X itself stays;
//   "X\name"  deletes that file, or that whole folder tree when name is a folder.
// The setup programs run with administrator rights in folders a user may be able to write, so a
// junction or symbolic link met on the way is removed itself and never followed, and a folder
// that is itself such a link is not emptied. A read-only file or folder it is told to delete is
// deleted all the same (its attribute cleared first, never through a link): an uninstall that
// reports success leaves nothing behind that it named. Stateless; any thread.
#ifndef SETUP_MAIN_DELETE_PATH_H_
#define SETUP_MAIN_DELETE_PATH_H_

#include <string>

namespace setup {

// Separators are normalised first. Every failure is ignored (what cannot be deleted stays);
// returns true.
bool DeletePathRecursive(const std::wstring& path);

}  // namespace setup

#endif  // SETUP_MAIN_DELETE_PATH_H_
