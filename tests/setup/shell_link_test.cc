/*
 * Checks CreateShellLink and CreateShortcuts by reading each saved shortcut back through the
 * shell's link object. ReadLink opens a .lnk and returns its raw target, working folder and icon,
 * and ExpectLink requires the icon to be the target at index 0. The tests cover the COM state of
 * the calling thread, a missing parent folder, the four install shortcuts and their removal
 * through the uninstaller's path entries, and the error log line written for each shortcut that
 * cannot be saved. Tests that set the install folder reset the install paths at the end, so later
 * tests start from the defaults.
 */
#include "setup/main/shell_link.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <thread>

#include <gtest/gtest.h>

#include "base/file/file_util.h"
#include "base/log/log.h"
#include "base/util/at_exit.h"
#include "base/util/string_util.h"
#include "common/scoped_temp_dir.h"
#include "setup/main/delete_path.h"
#include "setup/main/install_lists.h"
#include "setup/main/install_paths.h"

namespace setup {
namespace {

struct LinkInfo {
  bool loaded = false;
  std::wstring path, folder, icon;
  int icon_index = -1;
};

// Reads a shortcut back through the shell's link object.
LinkInfo ReadLink(const std::wstring& file) {
  LinkInfo info;
  // S_OK and S_FALSE both need a matching CoUninitialize, while a failed call such as
  // RPC_E_CHANGED_MODE must not be balanced, hence the SUCCEEDED check at the end.
  const HRESULT init = ::CoInitialize(nullptr);
  IShellLinkW* link = nullptr;
  IPersistFile* persist = nullptr;
  if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
      SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
      SUCCEEDED(persist->Load(file.c_str(), STGM_READ))) {
    wchar_t buffer[MAX_PATH] = {};
    link->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH);
    info.path = buffer;
    // Cleared between calls so that a call which writes nothing leaves an empty field, not the
    // previous value.
    buffer[0] = 0;
    link->GetWorkingDirectory(buffer, MAX_PATH);
    info.folder = buffer;
    buffer[0] = 0;
    link->GetIconLocation(buffer, MAX_PATH, &info.icon_index);
    info.icon = buffer;
    info.loaded = true;
  }
  if (persist)
    persist->Release();
  if (link)
    link->Release();
  if (SUCCEEDED(init))
    ::CoUninitialize();
  return info;
}

void ExpectLink(const std::wstring& file, const std::wstring& target, const std::wstring& folder) {
  const LinkInfo info = ReadLink(file);
  ASSERT_TRUE(info.loaded) << file;
  EXPECT_EQ(info.path, target);
  EXPECT_EQ(info.folder, folder);
  EXPECT_EQ(info.icon, target);
  EXPECT_EQ(info.icon_index, 0);
}

TEST(ShellLinkTest, SavesTargetFolderAndIcon) {
  test_util::ScopedTempDir temp;
  const std::wstring target = temp.File(L"app\\tessaly.exe");
  ASSERT_TRUE(CreateShellLink(target, temp.File(L"a.lnk"), target));
  ExpectLink(temp.File(L"a.lnk"), target, temp.File(L"app"));
}

TEST(ShellLinkTest, WorksWhateverCOMStateTheThreadIsIn) {
  test_util::ScopedTempDir temp;
  const std::wstring target = temp.File(L"tessaly.exe");
  // Already initialised on this thread: CoInitialize answers S_FALSE.
  ASSERT_EQ(::CoInitialize(nullptr), S_OK);
  EXPECT_TRUE(CreateShellLink(target, temp.File(L"sta.lnk"), target));
  // A second CoInitialize answering S_FALSE shows that CreateShellLink undid every COM
  // initialisation it made; the two CoUninitialize calls below balance the test's own pair.
  EXPECT_EQ(::CoInitialize(nullptr), S_FALSE) << "the shortcut left COM uninitialised";
  ::CoUninitialize();
  ::CoUninitialize();
  // A multithreaded apartment: CoInitialize answers RPC_E_CHANGED_MODE.
  bool made = false;
  std::thread mta([&] {
    ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    made = CreateShellLink(target, temp.File(L"mta.lnk"), L"");
    ::CoUninitialize();
  });
  mta.join();
  EXPECT_TRUE(made);
  // The working folder is the target's directory without a trailing separator; the substr cuts the
  // last character of the temp path, which relies on that path ending in a separator.
  ExpectLink(temp.File(L"sta.lnk"), target, temp.File(L"").substr(0, temp.path().size() - 1));
  EXPECT_TRUE(ReadLink(temp.File(L"mta.lnk")).loaded);
}

TEST(ShellLinkTest, FailsForAFolderThatDoesNotExist) {
  test_util::ScopedTempDir temp;
  EXPECT_FALSE(CreateShellLink(temp.File(L"x.exe"), temp.File(L"missing\\x.lnk"), L""));
}

TEST(ShellLinkTest, InstallShortcuts) {
  ResetInstallPathsForTesting();
  SetInstallDir(L"C:\\Apps\\Tessaly");
  // Four shortcuts are made: two inside the start-menu folder, one beside it named after the
  // folder, and one on the desktop.
  CreateShortcuts();
  const std::wstring menu = ExpandPathMacros(L"$STARTMENU/CorvaneTessaly", false);
  const std::wstring exe = L"C:\\Apps\\Tessaly\\tessaly.exe";
  ExpectLink(menu + L"\\\u542F\u52A8CorvaneTessaly.lnk", exe, L"C:\\Apps\\Tessaly");
  ExpectLink(menu + L"\\\u5378\u8F7DCorvaneTessaly.lnk", L"C:\\Apps\\Tessaly\\uninstall.exe",
             L"C:\\Apps\\Tessaly");
  ExpectLink(menu + L".lnk", exe, L"C:\\Apps\\Tessaly");
  ExpectLink(ExpandPathMacros(L"$DESKTOP/CorvaneTessaly.lnk", false), exe, L"C:\\Apps\\Tessaly");

  // The uninstaller's shortcut entries remove them again.
  for (const wchar_t* entry : {L"$STARTMENU/CorvaneTessaly\\*.*", L"$STARTMENU/CorvaneTessaly\\",
                               L"$STARTMENU/CorvaneTessaly.lnk", L"$DESKTOP/CorvaneTessaly.lnk"})
    DeletePathRecursive(ExpandPathMacros(entry, false));
  // The \*.* entry empties the folder first, so the bare folder entry after it can remove the
  // folder itself.
  EXPECT_EQ(::GetFileAttributesW(menu.c_str()), INVALID_FILE_ATTRIBUTES);
  ResetInstallPathsForTesting();
}

// The error lines of the process logger, written into a temporary folder while it lives.
class ErrorLog {
 public:
  ErrorLog() {
    velt::Log_Impl* log = velt::Log_Impl::GetInstance();
    log->SetDirectory(dir_.path().c_str());
    log->AddFlags(velt::LOG_PLAIN_NAME);
    log->SetFileName(L"setup_log");
    // Error level only, so the text holds just the failure lines this test looks for.
    log->SetLevel(velt::LV_ERR);
  }
  std::string Text() const {
    std::string bytes;
    velt::ReadWholeFile(dir_.File(L"setup_log.txt"), bytes);
    return bytes;
  }

 private:
  test_util::ScopedTempDir dir_;
  velt::AtExitManager at_exit_;  // destroyed first: closes the log before the folder goes
};

TEST(ShellLinkTest, EveryShortcutThatCannotBeMadeIsLogged) {
  ResetInstallPathsForTesting();
  SetInstallDir(L"C:\\Apps\\Tessaly");
  const std::wstring menu = ExpandPathMacros(L"$STARTMENU/CorvaneTessaly", false);
  // Any folder left by an earlier run is removed, contents first and then the folder, so that
  // CreateFileW can put a file at its path.
  DeletePathRecursive(menu + L"\\*.*");
  DeletePathRecursive(menu + L"\\");
  // A file where the start-menu folder belongs: the two shortcuts inside cannot be saved.
  HANDLE blocker = ::CreateFileW(menu.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(blocker, INVALID_HANDLE_VALUE);
  ::CloseHandle(blocker);
  int failed = -1;
  std::string log;
  {
    ErrorLog errors;
    // The result is the number of shortcuts that could not be saved; the log is read inside the
    // scope, while the logger still writes into the temporary folder.
    failed = CreateShortcuts();
    log = errors.Text();
  }
  ::DeleteFileW(menu.c_str());
  const std::wstring desktop = ExpandPathMacros(L"$DESKTOP/CorvaneTessaly.lnk", false);
  EXPECT_EQ(failed, 2);
  EXPECT_TRUE(ReadLink(menu + L".lnk").loaded) << "the others are still made";
  EXPECT_TRUE(ReadLink(desktop).loaded);
  const struct {
    std::wstring link;
    bool logged;
  } cases[] = {
      {menu + L"\\\u5378\u8F7DCorvaneTessaly.lnk", true},
      {menu + L"\\\u542F\u52A8CorvaneTessaly.lnk", true},
      {menu + L".lnk", false},
      {desktop, false},
  };
  for (const auto& c : cases) {
    // Each expected line holds the path as UTF-8 and ends in CRLF; only the two links inside the
    // blocked folder may have one, the link beside it and the desktop link must not.
    const std::string line = "LV_ERR] shortcut failed " + velt::UTF16ToUTF8(c.link) + "\r\n";
    EXPECT_EQ(log.find(line) != std::string::npos, c.logged) << log;
  }
  ::DeleteFileW((menu + L".lnk").c_str());
  ::DeleteFileW(desktop.c_str());
  ResetInstallPathsForTesting();
}

}  // namespace
}  // namespace setup
