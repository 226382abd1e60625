/*
 * Opens a 7z archive over bytes in memory through a PayloadInStream wrapped in a look-ahead
 * reader, then unpacks entries one at a time. MapArchivePath maps each entry's name. Dropped and
 * folder entries write nothing; files get their parent folders from a ParentFolderMaker and are
 * written whole from the decoded block. SzArEx_Extract keeps the last decoded block in block_ with
 * its index, so consecutive entries of one block decode it once. The destructor frees that block
 * and the archive database.
 */
#include "setup/main/payload_archive.h"

#include <windows.h>

#include <new>

extern "C" {
#include <7zAlloc.h>
#include <7zCrc.h>
}

#include "setup/main/archive_path_map.h"
#include "setup/main/path_normalize.h"
#include "setup/main/scoped_kernel_handle.h"

namespace setup {

namespace {

const ISzAlloc kAlloc = {SzAlloc, SzFree};
const ISzAlloc kAllocTemp = {SzAllocTemp, SzFreeTemp};
constexpr size_t kLookBufferSize = size_t(1) << 14;

// CREATE_ALWAYS replaces an existing file at the target; release() hands the handle to CloseHandle
// so the scoped owner does not close it a second time.
EntryOutcome WriteTarget(const std::wstring& target, const Byte* bytes, size_t size) {
  ScopedKernelHandle file(::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!IsValidHandle(file))
    return EntryOutcome::kCannotOpen;
  PayloadFile out;
  out.handle = file.get();
  size_t written = size;
  if (PayloadFile_Write(&out, bytes, &written) != 0 || written != size)
    return EntryOutcome::kCannotWrite;
  // Closing is where a full disk or a network folder may report the write.
  if (!::CloseHandle(file.release()) && ::GetLastError() != NO_ERROR)
    return EntryOutcome::kCloseFailed;
  return EntryOutcome::kWritten;
}

}  // namespace

PayloadArchive::PayloadArchive() : look_buffer_(kLookBufferSize) {
  SzArEx_Init(&db_);
}

PayloadArchive::~PayloadArchive() {
  if (block_)
    ISzAlloc_Free(&kAlloc, block_);
  if (open_)
    SzArEx_Free(&db_, &kAlloc);
}

int PayloadArchive::Open(const void* data, uint32_t size) {
  PayloadInStream_CreateVTable(&stream_);
  stream_.file.handle = INVALID_HANDLE_VALUE;
  stream_.file.data = static_cast<const uint8_t*>(data);
  stream_.file.size = size;
  stream_.file.position = 0;
  LookToRead2_CreateVTable(&look_, False);
  look_.buf = look_buffer_.data();
  look_.bufSize = look_buffer_.size();
  look_.realStream = &stream_.vt;
  LookToRead2_INIT(&look_);
  // The CRC table must be filled before SzArEx_Open, which checks the archive's CRCs with it.
  CrcGenerateTable();
  SRes result = SzArEx_Open(&db_, &look_.vt, &kAlloc, &kAllocTemp);
  // An archive whose entries have no names (the names are optional in the format) is no
  // payload: nothing could say where its files go.
  if (result == SZ_OK && db_.NumFiles != 0 &&
      (db_.FileNameOffsets == nullptr || db_.FileNames == nullptr))
    result = SZ_ERROR_ARCHIVE;
  open_ = result == SZ_OK;
  // A failed open leaves a freed, re-initialised database, so the destructor frees nothing twice
  // and entry_count reports 0.
  if (!open_) {
    SzArEx_Free(&db_, &kAlloc);
    SzArEx_Init(&db_);
  }
  return result;
}

uint32_t PayloadArchive::entry_count() const { return open_ ? db_.NumFiles : 0; }

bool PayloadArchive::ReadName(uint32_t index, std::wstring* name) {
  // A null buffer asks only for the name's length in UTF-16 units; the buffer grows only when a
  // longer name comes, and later entries reuse it.
  const size_t length = SzArEx_GetFileNameUtf16(&db_, index, nullptr);
  if (length > name_buffer_.size()) {
    try {
      name_buffer_.assign(length, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  SzArEx_GetFileNameUtf16(&db_, index, name_buffer_.data());
  name->clear();
  for (size_t i = 0; i < length && name_buffer_[i] != 0; ++i)
    name->push_back(static_cast<wchar_t>(name_buffer_[i]));
  return true;
}

EntryOutcome PayloadArchive::ExtractEntry(uint32_t index, std::wstring* target) {
  std::wstring name;
  if (!ReadName(index, &name))
    return EntryOutcome::kNoMemory;
  const bool folder = SzArEx_IsDir(&db_, index);
  if (folder)
    name = NormalizeDirectoryPath(name);
  std::wstring mapped = MapArchivePath(name);
  *target = mapped.empty() ? name : mapped;
  if (mapped.empty())
    return EntryOutcome::kDropped;
  if (folder)
    return EntryOutcome::kFolder;
  size_t offset = 0;
  size_t size = 0;
  // When block_index_ already names the entry's block, the held buffer is reused; otherwise the
  // block is decoded into block_, replacing the old one, and offset and size place the entry
  // inside it.
  if (SzArEx_Extract(&db_, &look_.vt, index, &block_index_, &block_, &block_size_, &offset,
                     &size, &kAlloc, &kAllocTemp) != SZ_OK)
    return EntryOutcome::kDecodeFailed;
  *target = folders_.MakeParents(mapped);
  const EntryOutcome outcome = WriteTarget(*target, block_ + offset, size);
  // Attributes are set only for a written file whose entry records them.
  if (outcome == EntryOutcome::kWritten && SzBitWithVals_Check(&db_.Attribs, index))
    ::SetFileAttributesW(target->c_str(), db_.Attribs.Vals[index]);
  return outcome;
}

bool LoadPayloadResource(HMODULE module, const void** data, uint32_t* size) {
  HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(132), L"ZIP");
  if (!found)
    return false;
  HGLOBAL loaded = ::LoadResource(module, found);
  *data = loaded ? ::LockResource(loaded) : nullptr;
  *size = ::SizeofResource(module, found);
  return *data != nullptr && *size != 0;
}

}  // namespace setup
