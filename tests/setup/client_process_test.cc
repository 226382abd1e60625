/*
 * Tests the client-process helpers against a dummy client kept in a folder beside the test binary.
 * StartDummy launches copies that stay running with /wait, so FindProcessIdsByName,
 * FindProcessIdByName and KillRunningClient are checked against known process ids. StartedText
 * reads the UTF-16 line the dummy appends to started.txt, and WaitFor polls it until start_run's
 * launch shows up. The second test resets the install paths, sets the install folder, launches,
 * and resets again at the end.
 */
#include "setup/main/client_process.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "base/file/file_util.h"
#include "setup/main/install_paths.h"

namespace setup {
namespace {

// The dummy client lives in dummy_client\tessaly.exe beside this test.
std::wstring DummyFolder() { return velt::GetCurrentModuleDirectory() + L"dummy_client\\"; }

// Returns a null handle when the process cannot start; the thread handle is closed at once and
// only the process handle is kept, for ids and waits.
ScopedKernelHandle StartDummy(const std::wstring& arguments) {
  // The executable path is quoted so a folder with spaces stays one argument.
  std::wstring command_line = L"\"" + DummyFolder() + L"tessaly.exe\" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  // CreateProcessW may write into its command-line buffer, hence the mutable string rather than
  // c_str().
  if (!::CreateProcessW(nullptr, &command_line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
    return nullptr;
  ::CloseHandle(info.hThread);
  return ScopedKernelHandle(info.hProcess);
}

std::wstring StartedText() {
  std::string bytes;
  if (!velt::ReadWholeFile(DummyFolder() + L"started.txt", bytes))
    return std::wstring();
  // The dummy writes UTF-16, so the byte count halves to a character count and an odd trailing
  // byte is dropped; a missing file reads as empty.
  return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
}

bool WaitFor(bool (*done)(), DWORD timeout_ms) {
  // Deadline in 64-bit ticks; polls every 20 ms and returns false once the deadline passes with
  // done() still false.
  const ULONGLONG end = ::GetTickCount64() + timeout_ms;
  while (!done()) {
    if (::GetTickCount64() > end)
      return false;
    ::Sleep(20);
  }
  return true;
}

// Ends every "tessaly.exe" of this Wine session; CTest runs it alone (RESOURCE_LOCK).
TEST(ClientProcessTest, FindsAndEndsEveryClientProcess) {
  // Clears any leftover client first so the lookups below see only the two started here.
  KillRunningClient();
  ASSERT_EQ(FindProcessIdByName(L"tessaly.exe"), kNoProcessId);
  ScopedKernelHandle first = StartDummy(L"/wait");
  ScopedKernelHandle second = StartDummy(L"/wait");
  ASSERT_TRUE(first && second);
  const DWORD ids[] = {::GetProcessId(first.get()), ::GetProcessId(second.get())};

  const std::vector<DWORD> found = FindProcessIdsByName(L"tessaly.exe");
  for (DWORD id : ids)
    EXPECT_NE(std::find(found.begin(), found.end(), id), found.end());
  const DWORD any = FindProcessIdByName(L"tessaly.exe");
  EXPECT_TRUE(any == ids[0] || any == ids[1]);
  EXPECT_EQ(FindProcessIdByName(L"TESSALY.EXE"), kNoProcessId) << "names compare case-sensitively";

  EXPECT_EQ(KillRunningClient(), 2) << "every client process ended and waited for";
  // A zero-timeout wait that reports signalled shows each process had already exited when
  // KillRunningClient returned.
  EXPECT_EQ(::WaitForSingleObject(first.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(::WaitForSingleObject(second.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(FindProcessIdByName(L"tessaly.exe"), kNoProcessId);
  EXPECT_EQ(KillRunningClient(), 0);
}

TEST(ClientProcessTest, StartRunStartsTheInstalledClient) {
  ResetInstallPathsForTesting();
  SetInstallDir(DummyFolder());
  ::DeleteFileW((DummyFolder() + L"started.txt").c_str());
  start_run(L"/afterupdate=1");
  // The captureless lambda converts to the plain function pointer WaitFor takes; it waits up to 20
  // seconds for a non-empty file.
  ASSERT_TRUE(WaitFor([] { return !StartedText().empty(); }, 20000));
  const std::wstring line = StartedText();
  EXPECT_NE(line.find(L"/afterupdate=1"), std::wstring::npos) << line;
  // With a shell user token the line must be exactly the arguments; otherwise only the executable
  // name is required somewhere in it.
  if (ScopedKernelHandle token = GetShellUserToken())
    EXPECT_EQ(line, L"/afterupdate=1\n") << "as the desktop user: the arguments alone";
  else
    EXPECT_NE(line.find(L"tessaly.exe"), std::wstring::npos) << line;

  // A missing client is only logged.
  SetInstallDir(DummyFolder() + L"missing");
  start_run(L"");
  // Resets again so later tests start without this install folder.
  ResetInstallPathsForTesting();
}

}  // namespace
}  // namespace setup
