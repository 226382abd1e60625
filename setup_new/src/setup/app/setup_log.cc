/*
 * Works out where the setup log goes, making its folder on demand, and points the process logger
 * there after trimming the old file.
 */
#include "setup/app/setup_log.h"

#include <windows.h>

#include "base/file/file_util.h"
#include "base/log/log.h"

namespace setup {

std::wstring GetSetupLogPath() {
  const std::wstring folder = velt::GetLocalAppDataDir() + L"Corvane\\Tessaly\\";
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  // Also taken when the name exists as a plain file rather than a folder.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    velt::CreateDirectoryTree(folder);
  return folder + L"setup_log.txt";
}

void InitSetupLog() {
  const std::wstring path = GetSetupLogPath();
  const std::wstring folder = velt::ExtractDirectory(path);
  velt::ShrinkLogFile(path, 0x200000, 0x100000);
  velt::Log_Impl* log = velt::Log_Impl::GetInstance();
  log->SetDirectory(folder.c_str());
  log->SetFileName(L"setup_log");
  log->AddFlags(velt::LOG_PLAIN_NAME);
  log->SetLevel(velt::LV_APP);
}

}  // namespace setup
