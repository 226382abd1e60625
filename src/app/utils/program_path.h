#ifndef APP_UTILS_PROGRAM_PATH_H_
#define APP_UTILS_PROGRAM_PATH_H_

#include <string>

// Paths under the program's own folder, where tessaly.exe keeps its libraries and the folders
// "themes", "lang" and "res". Every path under that folder is built here, so that exactly one
// separator stands between the folder and the part under it: the folder already ends in one, and
// an address made from a doubled separator names the same file but no longer matches the folder
// it is compared with (the bridge's sender check compares its local pages by path).
//
// Stateless; any thread.

// |relative| under |folder|: one backslash between them, whatever separators either side brings
// at the join ('/' in |relative| becomes '\'). An empty |relative| gives |folder| with one
// trailing separator; an empty |folder| gives an empty text (never a path relative to the
// current folder).
std::wstring JoinPath(const std::wstring& folder, const std::wstring& relative);

// "<program folder>\<relative>"; empty when the program's folder cannot be named.
std::wstring ProgramPath(const std::wstring& relative);

// The local pages' folder "<program folder>\res\web\html\", with its trailing separator.
std::wstring LocalPagesDir();

// A local page of that folder: "<program folder>\res\web\html\<name>".
std::wstring LocalPagePath(const std::wstring& name);

#endif  // APP_UTILS_PROGRAM_PATH_H_
