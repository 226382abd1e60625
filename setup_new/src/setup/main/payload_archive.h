// The 7z payload opened over memory and unpacked one entry at a time into the folders the
// archive path map names. A solid block is decoded once, kept while the following entries lie in
// it, and written from that buffer: memory for speed (the largest block is held whole).
// One thread uses an archive.
#ifndef SETUP_MAIN_PAYLOAD_ARCHIVE_H_
#define SETUP_MAIN_PAYLOAD_ARCHIVE_H_

#include <stdint.h>

#include <string>
#include <vector>

extern "C" {
#include <7z.h>
}

#include "setup/main/parent_folders.h"
#include "setup/main/payload_file.h"

namespace setup {

enum class EntryOutcome {
  kDropped,       // no target (rule, unsafe name): nothing written
  kFolder,        // folders are made only as parents of files
  kWritten,
  kNoMemory,      // no memory for the entry's name
  kDecodeFailed,  // the block could not be decoded (or its CRC is wrong)
  kCannotOpen,    // the target cannot be created (in use, read-only, no folder)
  kCannotWrite,   // writing failed or wrote fewer bytes
  kCloseFailed,   // the written file stays
};

class PayloadArchive {
 public:
  PayloadArchive();
  ~PayloadArchive();
  PayloadArchive(const PayloadArchive&) = delete;
  PayloadArchive& operator=(const PayloadArchive&) = delete;

  // Opens the archive over `size` bytes at `data`, which must outlive this object. SZ_OK (0) or
  // the decoder's result (SZ_ERROR_UNSUPPORTED 4, SZ_ERROR_MEM 2, SZ_ERROR_CRC 3, ...);
  // SZ_ERROR_ARCHIVE (16) for entries without names.
  int Open(const void* data, uint32_t size);

  // Entries, folders included, in archive order.
  uint32_t entry_count() const;

  // Unpacks entry `index` to MapArchivePath of its name. `target` returns the path written to
  // (backslashes), or the name when nothing was mapped.
  EntryOutcome ExtractEntry(uint32_t index, std::wstring* target);

 private:
  bool ReadName(uint32_t index, std::wstring* name);

  PayloadInStream stream_;
  CLookToRead2 look_;
  std::vector<Byte> look_buffer_;
  CSzArEx db_;
  bool open_ = false;
  // The decoded block held for the following entries.
  UInt32 block_index_ = 0xFFFFFFFF;
  Byte* block_ = nullptr;
  size_t block_size_ = 0;
  std::vector<UInt16> name_buffer_;
  ParentFolderMaker folders_;
};

// The installer's payload resource ("ZIP" 132) of `module`; false when it is missing or empty.
bool LoadPayloadResource(HMODULE module, const void** data, uint32_t* size);

}  // namespace setup

#endif  // SETUP_MAIN_PAYLOAD_ARCHIVE_H_
