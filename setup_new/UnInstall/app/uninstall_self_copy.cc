/*
 * Lets the uninstaller run from a copy outside the folder it deletes. CopySelfAndStart empties a
 * temporary folder under local application data and copies the running module there under the
 * first free numbered name. It then launches the copy with a switch naming the original folder,
 * using the temporary folder as working directory. The copy's ParseUninstallArgs finds that switch
 * and sets from_copy, so it does not copy itself again.
 */
#include "UnInstall/app/uninstall_self_copy.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>

#include "base/file/file_util.h"
#include "base/log/log.h"
#include "base/util/cmd_line_args.h"
#include "base/util/string_util.h"
#include "setup/main/delete_path.h"

namespace uninstall {
namespace {

// Matched as a case-sensitive prefix of each argument. Whatever follows '=' is taken as the
// folder.
const wchar_t kSwitch[] = L"/uninstall=";
constexpr int kCopyAttempts = 10;
// 259 characters, one less than MAX_PATH, leaving room for the terminator.
constexpr size_t kLongestPath = MAX_PATH - 1;

std::string U8(const std::wstring& text) { return velt::UTF16ToUTF8(text); }

// The copy works in its own folder: a copy whose current folder were the install folder (the
// shortcut's and often the caller's) would keep that folder from being deleted.
void StartCopy(const std::wstring& target, const std::wstring& own_dir,
               const std::wstring& temp_dir) {
  const std::wstring params = L"\"" + std::wstring(kSwitch) + own_dir + L"\"";
  const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(
      nullptr, L"open", target.c_str(), params.c_str(), temp_dir.c_str(), SW_SHOW));
  // ShellExecuteW reports failure with a value of 32 or less. Only the log differs, since the
  // caller ends either way.
  if (result <= 32) {
    VLOG(LV_ERR, "start_run %s, %s failed %d", U8(target).c_str(), U8(params).c_str(),
         static_cast<int>(result));
  } else {
    VLOG(LV_APP, "start_run %s, %s", U8(target).c_str(), U8(params).c_str());
  }
}

}  // namespace

UninstallArgs ParseUninstallArgs(const wchar_t* command_line) {
  UninstallArgs result;
  velt::CmdLineArgs args(command_line);
  const size_t switch_length = std::wcslen(kSwitch);
  for (const wchar_t* arg : args) {
    if (std::wcsncmp(arg, kSwitch, switch_length) == 0) {
      // A later match overwrites an earlier one, so the last switch wins. A bare "/uninstall="
      // still marks the process as the copy, with an empty folder.
      result.dir = arg + switch_length;
      result.from_copy = true;
    }
  }
  return result;
}

std::wstring GetUninstallTempDir() {
  const std::wstring folder = velt::GetLocalAppDataDir() + L"temp\\tessaly\\~u\\";
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  // Creation is attempted when the path is missing or names something that is not a folder.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    velt::CreateDirectoryTree(folder);
  return folder;
}

std::wstring CopyTargetPath(const std::wstring& temp_dir, int n) {
  const std::wstring target = temp_dir + std::to_wstring(n) + L"u.exe";
  // For example, n = 3 appends "3u.exe". A result over 259 characters gives an empty string, which
  // CopySelfAndStart skips.
  return target.size() > kLongestPath ? std::wstring() : target;
}

bool CopySelfAndStart() {
  VLOG(LV_APP, "------- copy uninstall -------");
  const std::wstring self = velt::ModuleFilePath(velt::GetCurrentModuleHandle());
  const std::wstring own_dir = velt::GetCurrentModuleDirectory();
  const std::wstring temp = GetUninstallTempDir();
  // Copies of earlier runs; one still running keeps its file and the next number is used.
  setup::DeletePathRecursive(temp + L"*.*");
  // Tries 1u.exe through 10u.exe. CopyFileW may overwrite, so a number is skipped only when its
  // file cannot be written, such as while an earlier copy still runs from it.
  for (int n = 1; n <= kCopyAttempts; ++n) {
    const std::wstring target = CopyTargetPath(temp, n);
    if (self.empty() || self.size() > kLongestPath || target.empty())
      continue;
    if (!::CopyFileW(self.c_str(), target.c_str(), FALSE))
      continue;
    // Returns true once the copy exists, whether or not ShellExecuteW started it.
    StartCopy(target, own_dir, temp);
    return true;
  }
  VLOG(LV_APP, "------- copy uninstall fail -------");
  return false;
}

}  // namespace uninstall
