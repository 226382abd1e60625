// Unpacks a payload archive the way the installer does (the archive in memory, read in place;
// each solid block decoded once; files written in 4 MiB chunks) and reports the time and the
// process's peak working set. Timed against 7zz by setup_unpack_bench.sh.
//   setup_unpack.exe ARCHIVE.7z OUT_FOLDER
#include <windows.h>
#include <psapi.h>

#include <stdio.h>

#include <string>

#include "setup/main/install_paths.h"
#include "setup/main/payload_archive.h"
#include "setup/main/scoped_kernel_handle.h"

namespace {

// Owns the archive's file, its read-only mapping and the view. The destructor body unmaps the view
// first, and only then are the members destroyed: the mapping is closed, then the file, the
// reverse of their declaration.
struct MappedFile {
  setup::ScopedKernelHandle file;
  setup::ScopedKernelHandle mapping;
  const void* view = nullptr;
  uint32_t size = 0;
  ~MappedFile() {
    if (view)
      ::UnmapViewOfFile(view);
  }
};

// Maps the whole file read-only (offset and length 0). On any failure it returns false and leaves
// whatever was already opened to MappedFile's destructor.
bool MapFile(const wchar_t* path, MappedFile* mapped) {
  mapped->file.reset(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   0, nullptr));
  if (!setup::IsValidHandle(mapped->file))
    return false;
  mapped->size = ::GetFileSize(mapped->file.get(), nullptr);
  mapped->mapping.reset(
      ::CreateFileMappingW(mapped->file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  if (!mapped->mapping)
    return false;
  mapped->view = ::MapViewOfFile(mapped->mapping.get(), FILE_MAP_READ, 0, 0, 0);
  return mapped->view != nullptr;
}

// Divides counter ticks by ticks per second: 3,000,000 ticks at 10,000,000 per second give 0.3 s.
double Seconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end) {
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  return double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
}

}  // namespace

// Exit codes: 2 for wrong arguments, 1 for any failure, 0 once every entry has been written or is
// a folder.
int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: setup_unpack ARCHIVE.7z OUT_FOLDER\n");
    return 2;
  }
  MappedFile archive_file;
  if (!MapFile(argv[1], &archive_file)) {
    fprintf(stderr, "cannot map %ls\n", argv[1]);
    return 1;
  }
  setup::SetInstallDir(argv[2]);
  // Only opening and extracting are timed. Mapping the file and setting the install folder happen
  // before the clock starts.
  LARGE_INTEGER start, end;
  ::QueryPerformanceCounter(&start);
  setup::PayloadArchive archive;
  const int opened = archive.Open(archive_file.view, archive_file.size);
  if (opened != 0) {
    fprintf(stderr, "cannot open the archive: %d\n", opened);
    return 1;
  }
  unsigned files = 0;
  for (uint32_t i = 0; i < archive.entry_count(); ++i) {
    std::wstring target;
    const setup::EntryOutcome outcome = archive.ExtractEntry(i, &target);
    // Folders are accepted but not counted. Any other outcome ends the run.
    if (outcome == setup::EntryOutcome::kWritten) {
      ++files;
    } else if (outcome != setup::EntryOutcome::kFolder) {
      fprintf(stderr, "entry %u failed (%d): %ls\n", i, static_cast<int>(outcome), target.c_str());
      return 1;
    }
  }
  ::QueryPerformanceCounter(&end);
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof(memory);
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof(memory));
  // The peak is in bytes, divided by 1,048,576 to give MiB: 52,428,800 bytes print as 50.0.
  printf("entries=%u files=%u seconds=%.3f peak_working_set_mb=%.1f\n", archive.entry_count(),
         files, Seconds(start, end), memory.PeakWorkingSetSize / 1048576.0);
  return 0;
}
