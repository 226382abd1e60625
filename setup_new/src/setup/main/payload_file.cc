/*
 * Gives the 7z decoder a readable, seekable stream over either a Windows file handle or a memory
 * block, chosen by whether handle is INVALID_HANDLE_VALUE. StreamRead and StreamSeek recover the
 * PayloadInStream from its vtable pointer and forward to PayloadFile_Read and PayloadFile_Seek;
 * PayloadFile_Write goes to the handle only.
 */
#include "setup/main/payload_file.h"

#include <string.h>

#include <algorithm>

namespace setup {

namespace {

constexpr size_t kChunk = size_t(1) << 22;

size_t ReadMemory(PayloadFile* file, void* buffer, size_t wanted) {
  if (file->position >= file->size)
    return 0;
  // Clamped to what is left: at position 990 of 1000, a request for 64 bytes copies 10.
  const size_t count = std::min<size_t>(wanted, file->size - file->position);
  memcpy(buffer, file->data + file->position, count);
  file->position += static_cast<uint32_t>(count);
  return count;
}

SRes StreamRead(ISeekInStreamPtr stream, void* buffer, size_t* size) {
  PayloadFile* file = &Z7_CONTAINER_FROM_VTBL(stream, PayloadInStream, vt)->file;
  // A short read with SZ_OK tells the decoder the data has ended; any Windows error becomes
  // SZ_ERROR_READ.
  return PayloadFile_Read(file, buffer, size) == 0 ? SZ_OK : SZ_ERROR_READ;
}

SRes StreamSeek(ISeekInStreamPtr stream, Int64* position, ESzSeek origin) {
  PayloadFile* file = &Z7_CONTAINER_FROM_VTBL(stream, PayloadInStream, vt)->file;
  int64_t value = *position;
  // The decoder's seek origins arrive as the numbers 0, 1 and 2, and a nonzero Windows error comes
  // back unchanged as the result.
  const DWORD result = PayloadFile_Seek(file, &value, static_cast<int>(origin));
  *position = value;
  return static_cast<SRes>(result);
}

}  // namespace

DWORD PayloadFile_Read(PayloadFile* file, void* buffer, size_t* size) {
  size_t wanted = *size;
  *size = 0;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  while (wanted > 0) {
    const size_t chunk = std::min(wanted, kChunk);
    size_t got = 0;
    if (file->handle == INVALID_HANDLE_VALUE) {
      got = ReadMemory(file, out, chunk);
    } else {
      DWORD read = 0;
      if (!::ReadFile(file->handle, out, static_cast<DWORD>(chunk), &read, nullptr))
        return ::GetLastError();
      got = read;
    }
    // Zero bytes, from memory or from ReadFile, ends the loop with success; *size then counts what
    // arrived.
    if (got == 0)
      break;  // end of data
    out += got;
    *size += got;
    wanted -= got;
  }
  return 0;
}

DWORD PayloadFile_Seek(PayloadFile* file, int64_t* position, int origin) {
  if (origin < 0 || origin > 2)
    return ERROR_INVALID_PARAMETER;
  if (file->handle != INVALID_HANDLE_VALUE) {
    LONG high = static_cast<LONG>(*position >> 32);
    const DWORD low = ::SetFilePointer(file->handle, static_cast<LONG>(*position), &high,
                                       static_cast<DWORD>(origin));
    // A low part equal to INVALID_SET_FILE_POINTER can be a valid position, so only a nonzero last
    // error counts as failure.
    if (low == INVALID_SET_FILE_POINTER) {
      const DWORD error = ::GetLastError();
      if (error != NO_ERROR)
        return error;
    }
    *position = (static_cast<int64_t>(high) << 32) | low;
    return 0;
  }
  // Memory mode keeps the low 32 bits: with position 100, an offset of -10 from the current
  // position adds 0xFFFFFFF6, which wraps to 90.
  const uint32_t value = static_cast<uint32_t>(*position);
  if (origin == 0)
    file->position = value;
  else if (origin == 1)
    file->position += value;
  else
    file->position = file->size + value;
  // The block is under 4 GiB: the new position is the whole answer (a negative offset would
  // otherwise come back with its high bits set).
  *position = file->position;
  return 0;
}

DWORD PayloadFile_Write(PayloadFile* file, const void* buffer, size_t* size) {
  size_t remaining = *size;
  *size = 0;
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  while (remaining > 0) {
    DWORD written = 0;
    if (!::WriteFile(file->handle, in, static_cast<DWORD>(std::min(remaining, kChunk)), &written,
                     nullptr))
      return ::GetLastError();
    // A write that moves no bytes stops with success and a short *size, which WriteTarget treats
    // as a failed write.
    if (written == 0)
      break;
    in += written;
    *size += written;
    remaining -= written;
  }
  return 0;
}

void PayloadInStream_CreateVTable(PayloadInStream* stream) {
  stream->vt.Read = StreamRead;
  stream->vt.Seek = StreamSeek;
}

}  // namespace setup
