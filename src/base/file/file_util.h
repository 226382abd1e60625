// Paths, files and folders. Paths are UTF-16; file contents are byte
// strings. Both '\' and '/' separate path components. Stateless and
// thread-safe; failures are reported by the result only.
#ifndef BASE_FILE_FILE_UTIL_H_
#define BASE_FILE_FILE_UTIL_H_

#include <windows.h>

#include <stdint.h>
#include <stdio.h>

#include <memory>
#include <string>
#include <vector>

namespace velt {

// The path up to and including its last separator (the whole path when it
// ends with one). False, `directory` untouched, when no separator stands
// after the first character.
bool ExtractDirectory(const std::wstring& path, std::wstring& directory);
// Same rule; an empty text when the path has no directory part.
std::wstring ExtractDirectory(const std::wstring& path);

// The part after the last separator. False, `name` untouched, when the path
// ends with a separator or has none after its first character.
bool ExtractFileName(const std::wstring& path, std::wstring& name);

// ExtractDirectory(path) followed by `name`. False when the path has no
// directory part. A directory must end with its separator.
bool ReplaceFileName(const std::wstring& path, const std::wstring& name, std::wstring& output);

// Full path of a module's file (truncated at 259 characters as the system
// call does); empty on failure.
std::wstring ModuleFilePath(HMODULE module);
// The module (executable or library) that holds this code.
HMODULE GetCurrentModuleHandle();
// Folder of that module with a trailing separator; empty on failure.
std::wstring GetCurrentModuleDirectory();

// The user's local application-data folder with a trailing backslash,
// created when missing; empty on failure.
std::wstring GetLocalAppDataDir();

// Creates every missing folder of `path`, ancestors first. True when the
// path is a folder afterwards (an existing folder counts); false for a null
// path. Levels created before a failure stay.
bool CreateDirectoryTree(const wchar_t* path);
inline bool CreateDirectoryTree(const std::wstring& path) { return CreateDirectoryTree(path.c_str()); }

// DeleteFileW; true on success.
bool RemoveFile(const std::wstring& path);

// 64-bit size of the first file matching `path`; -1 when nothing matches.
int64_t GetFileSize(const std::wstring& path);

// Creates or truncates the file and writes all of `bytes`. The number of
// bytes written, or -1 when the file cannot be created or not every byte
// was written.
int64_t WriteWholeFile(const std::wstring& path, const std::string& bytes);

// Reads the whole file (shared with other readers and writers) into `bytes`.
// True when every byte up to the end of the file was read (an empty file
// gives true and an empty output); false when it cannot be opened or read,
// is 4 GiB or larger, or does not fit in memory.
bool ReadWholeFile(const std::wstring& path, std::string& bytes);

// Splits a path into its components; every component followed by a
// separator ends with a backslash. "C:/a//b/" gives "C:\", "a\", "b\".
void SplitPathComponents(const std::wstring& path, std::vector<std::wstring>& components);

// An owned stdio stream, closed when released.
struct FileCloser {
  void operator()(FILE* file) const {
    if (file) fclose(file);
  }
};
using ScopedFilePtr = std::unique_ptr<FILE, FileCloser>;

}  // namespace velt

#endif  // BASE_FILE_FILE_UTIL_H_
