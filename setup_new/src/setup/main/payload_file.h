// The input stream of the payload decoder: a file handle, or a block of memory read in place
// (the installer's own resource, never copied), plus the chunked write of unpacked files.
#ifndef SETUP_MAIN_PAYLOAD_FILE_H_
#define SETUP_MAIN_PAYLOAD_FILE_H_

#include <windows.h>

#include <stdint.h>

extern "C" {
#include <7zTypes.h>
}

namespace setup {

struct PayloadFile {
  HANDLE handle = INVALID_HANDLE_VALUE;  // INVALID_HANDLE_VALUE: memory mode
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  uint32_t position = 0;
};

// Reads up to *size bytes in chunks of at most 4 MiB; *size returns the number read (fewer at
// the end of the data). 0, or the Windows error of a failed read.
DWORD PayloadFile_Read(PayloadFile* file, void* buffer, size_t* size);

// origin 0 from the start, 1 from the current position, 2 from the end; *position returns the
// new position. 0, a Windows error, or ERROR_INVALID_PARAMETER for another origin. In memory
// mode the offset counts modulo 2^32 (so negative offsets work) and the block's position comes
// back.
DWORD PayloadFile_Seek(PayloadFile* file, int64_t* position, int origin);

// Writes all of *size bytes in chunks of at most 4 MiB; *size returns the number written.
DWORD PayloadFile_Write(PayloadFile* file, const void* buffer, size_t* size);

// The decoder's seekable stream over a PayloadFile.
struct PayloadInStream {
  ISeekInStream vt;
  PayloadFile file;
};
void PayloadInStream_CreateVTable(PayloadInStream* stream);

}  // namespace setup

#endif  // SETUP_MAIN_PAYLOAD_FILE_H_
