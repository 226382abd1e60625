/*
 * Keeps the process-wide path values in one PathState guarded by its lock: the install folder the
 * caller sets, the earlier installation's folder read from the registry, and shell folders asked
 * of the system once each. ExpandPathMacros looks its macros up in kMacros in order and calls the
 * matching getter. Each getter takes the lock on its own, so expansion holds it only while one
 * value is read.
 */
#include "setup/main/install_paths.h"

#include <windows.h>
#include <shlobj.h>

#include <map>

#include "base/file/file_util.h"
#include "base/synchronization/lock.h"
#include "base/util/replace_all.h"
#include "base/util/string_util.h"
#include "setup/main/path_normalize.h"
#include "setup/main/registry_root.h"

namespace setup {

namespace {

struct PathState {
  velt::CriticalSectionLock lock;
  std::wstring install_dir;
  std::wstring previous_install_dir;
  std::map<int, std::wstring> shell_folders;
  bool local_app_data_known = false;
  std::wstring local_app_data;
};

PathState& State() {
  static PathState* state = new PathState;  // lives until the process ends
  return *state;
}

std::wstring AskShellFolder(int csidl) {
  wchar_t buffer[MAX_PATH] = {};
  // A failed query gives an empty folder, which ShellFolderSlash caches and which expands to "/"
  // alone.
  if (!::SHGetSpecialFolderPathW(nullptr, buffer, csidl, FALSE))
    buffer[0] = L'\0';
  return buffer;
}

// The folder followed by "/", asked once per folder.
std::wstring ShellFolderSlash(int csidl) {
  PathState& state = State();
  velt::ScopedLock guard(state.lock);
  auto found = state.shell_folders.find(csidl);
  if (found != state.shell_folders.end())
    return found->second;
  std::wstring folder = AskShellFolder(csidl);
  // The shipped installer is 32-bit and installs into the 32-bit Program Files; a 64-bit build
  // names that folder explicitly. Systems without it have only the one Program Files folder.
  if (csidl == CSIDL_PROGRAM_FILESX86 && folder.empty())
    folder = AskShellFolder(CSIDL_PROGRAM_FILES);
  std::wstring slash = velt::StringPrintfW(L"%s/", folder.c_str());
  // Empty results are cached too, so a folder the shell lacks is not asked for again.
  state.shell_folders[csidl] = slash;
  return slash;
}

struct PathMacro {
  const wchar_t* name;
  std::wstring (*value)();
};

// Order matters: a text is expanded with the first macro of this list that matches. The
// $PREINSTDIR/ entry is a captureless lambda, so it converts to the plain function pointer the
// table holds.
const PathMacro kMacros[] = {
    {L"$INSTDIR/", GetInstallDir},
    {L"$PREINSTDIR/", [] {
       PathState& state = State();
       velt::ScopedLock guard(state.lock);
       return state.previous_install_dir;
     }},
    {L"$SYSDIR/", GetSystemDirSlash},
    {L"$PROGRAMFILES/", GetProgramFilesDirSlash},
    {L"$STARTMENU/", GetCommonProgramsDirSlash},
    {L"$DESKTOP/", GetCommonDesktopDirSlash},
    // Quick-launch shortcuts of older versions went to the common desktop.
    {L"$QUICKLAUNCH/", GetCommonDesktopDirSlash},
    {L"$PERSONAL/", GetPersonalDirSlash},
    {L"$LOCALAPPDATA/", GetLocalAppDataDirCached},
};

bool MacroMatches(const std::wstring& text, const std::wstring& macro, bool anywhere) {
  return anywhere ? text.find(macro) != std::wstring::npos : text.compare(0, macro.size(), macro) == 0;
}

}  // namespace

void SetInstallDir(const std::wstring& folder) {
  PathState& state = State();
  velt::ScopedLock guard(state.lock);
  state.install_dir = NormalizeDirectoryPath(folder);
}

std::wstring GetInstallDir() {
  PathState& state = State();
  velt::ScopedLock guard(state.lock);
  return state.install_dir;
}

std::wstring LoadPreviousInstallDir() {
  PathState& state = State();
  velt::ScopedLock guard(state.lock);
  // Only an empty value re-reads the registry; once found, the folder is kept for the rest of the
  // run even if the registry value changes.
  if (state.previous_install_dir.empty()) {
    const std::wstring found =
        RegQueryString(L"HKEY_LOCAL_MACHINE", L"Software\\Corvane\\Tessaly", L"install_dir");
    if (!found.empty())
      state.previous_install_dir = NormalizeDirectoryPath(found);
  }
  return state.previous_install_dir;
}

std::wstring GetDefaultInstallDir() {
  const std::wstring previous = LoadPreviousInstallDir();
  if (!previous.empty())
    return previous;
  return ExpandPathMacros(L"$PROGRAMFILES/Corvane/Tessaly/", false);
}

std::wstring ExpandPathMacros(const std::wstring& text, bool replace_all) {
  for (const PathMacro& macro : kMacros) {
    const std::wstring name = macro.name;
    if (!MacroMatches(text, name, replace_all))
      continue;
    const std::wstring value = macro.value();
    std::wstring result;
    // Only the first macro found is replaced, though at every place it occurs; a different second
    // macro in the same text stays unexpanded.
    if (replace_all) {
      result = text;
      velt::ReplaceAllInPlace(name, value, result);
    } else {
      // Prefix mode drops the macro's length of text: "$PROGRAMFILES/A/B/" becomes "C:\Program
      // Files (x86)/" plus "A/B/", and the loop below turns every slash into a backslash.
      result = value + text.substr(name.size());
    }
    for (wchar_t& c : result) {
      if (c == L'/')
        c = L'\\';
    }
    return result;
  }
  // Text with no macro keeps its forward slashes.
  return text;
}

std::wstring GetSystemDirSlash() { return ShellFolderSlash(CSIDL_SYSTEM); }
std::wstring GetProgramFilesDirSlash() { return ShellFolderSlash(CSIDL_PROGRAM_FILESX86); }
std::wstring GetPersonalDirSlash() { return ShellFolderSlash(CSIDL_PERSONAL); }
std::wstring GetCommonProgramsDirSlash() { return ShellFolderSlash(CSIDL_COMMON_PROGRAMS); }
std::wstring GetCommonDesktopDirSlash() { return ShellFolderSlash(CSIDL_COMMON_DESKTOPDIRECTORY); }

std::wstring GetLocalAppDataDirCached() {
  PathState& state = State();
  velt::ScopedLock guard(state.lock);
  // A separate flag marks the value as known, so an empty answer is cached as well and not asked
  // for again.
  if (!state.local_app_data_known) {
    state.local_app_data = velt::GetLocalAppDataDir();
    state.local_app_data_known = true;
  }
  return state.local_app_data;
}

void ResetInstallPathsForTesting(const std::wstring* local_app_data) {
  PathState& state = State();
  velt::ScopedLock guard(state.lock);
  state.install_dir.clear();
  state.previous_install_dir.clear();
  state.shell_folders.clear();
  // A given folder is marked known, so tests get that value without asking the system; null makes
  // the next call ask again.
  state.local_app_data_known = local_app_data != nullptr;
  state.local_app_data = local_app_data ? *local_app_data : std::wstring();
}

}  // namespace setup
