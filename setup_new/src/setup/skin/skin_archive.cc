/*
 * Serves skin files from a zip archive kept in memory, which minizip reads through callbacks over
 * a MemoryFile. One process-wide ArchiveState holds the open archive and its MemoryFile behind a
 * mutex, so opening, closing and item reads from different threads take turns. GetZipData
 * normalises the requested path, locates the item ignoring case and reads it whole into a movable
 * global block that the caller frees; ReadZipItem copies such a block into a string.
 * InstallSkinResourceHooks routes the UI layer's file and string-table loading through the archive
 * while one is open.
 */
#include "setup/skin/skin_archive.h"

#include <cstring>
#include <mutex>

#include "base/util/replace_all.h"
#include "base/util/string_util.h"
#include "ui/core/global_resources.h"
#include "ui/core/multi_language.h"
#include "unzip.h"

namespace setup {
namespace {

// The resource bytes seen as a read-only file by minizip.
struct MemoryFile {
  const unsigned char* data = nullptr;
  ZPOS64_T size = 0;
  ZPOS64_T position = 0;
};

struct ArchiveState {
  std::mutex lock;
  unzFile archive = nullptr;
  MemoryFile file;
};

ArchiveState& State() {
  // Allocated once and never deleted, so no destructor runs on it at exit.
  static ArchiveState* state = new ArchiveState();  // lives to the end of the process
  return *state;
}

voidpf ZCALLBACK MemOpen(voidpf opaque, const void*, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_WRITE) != 0)
    return nullptr;
  // The opaque pointer is the MemoryFile itself and serves as the stream, so opening rewinds the
  // one shared position.
  auto* file = static_cast<MemoryFile*>(opaque);
  file->position = 0;
  return file;
}

uLong ZCALLBACK MemRead(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* file = static_cast<MemoryFile*>(stream);
  // position never passes size, since seeks are bounded and reads clamp, so left is what remains.
  const ZPOS64_T left = file->position < file->size ? file->size - file->position : 0;
  const uLong count = static_cast<uLong>(size < left ? size : left);
  std::memcpy(buffer, file->data + file->position, count);
  file->position += count;
  return count;
}

uLong ZCALLBACK MemWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK MemTell(voidpf, voidpf stream) {
  return static_cast<MemoryFile*>(stream)->position;
}

long ZCALLBACK MemSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* file = static_cast<MemoryFile*>(stream);
  ZPOS64_T base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_CUR: base = file->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = file->size; break;
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    default: return -1;
  }
  // Offsets are unsigned, so only forward or absolute moves exist; with size 100, END plus 0 gives
  // 100, while END plus 1 fails with -1.
  if (offset > file->size - base)
    return -1;
  file->position = base + offset;
  return 0;
}

int ZCALLBACK MemClose(voidpf, voidpf) { return 0; }
int ZCALLBACK MemError(voidpf, voidpf) { return 0; }

bool StartsSegment(const std::wstring& text, size_t i) { return i == 0 || text[i - 1] == L'/'; }

// Reads the archive's current item whole into |block|; false on any short or damaged read.
bool ReadCurrentItem(unzFile archive, void* block, uLong size) {
  if (unzOpenCurrentFile(archive) != UNZ_OK)
    return false;
  uLong done = 0;
  bool ok = true;
  // A read of 0 before size bytes have arrived means the item ended early; a negative read is an
  // error.
  while (done < size) {
    const int read = unzReadCurrentFile(archive, static_cast<char*>(block) + done, size - done);
    if (read <= 0) {
      ok = false;
      break;
    }
    done += static_cast<uLong>(read);
  }
  // Closing reports a CRC mismatch once the whole item was read.
  return unzCloseCurrentFile(archive) == UNZ_OK && ok;
}

}  // namespace

// Example: "a\.\b\..\c" becomes "a/./b/../c", then "." goes and ".." takes "b/" with it, leaving
// "a/c".
std::wstring NormalizeZipPath(const std::wstring& path) {
  std::wstring text = path;
  for (wchar_t& c : text) {
    if (c == L'\\')
      c = L'/';
  }
  velt::ReplaceAllInPlace(L"//", L"/", text);
  size_t i = 0;
  while (i < text.size()) {
    if (!StartsSegment(text, i)) {
      ++i;
      continue;
    }
    // The segment starting at i, with its '/' when one follows (a last segment has none).
    const size_t slash = text.find(L'/', i);
    const size_t end = slash == std::wstring::npos ? text.size() : slash + 1;
    const size_t length = (slash == std::wstring::npos ? text.size() : slash) - i;
    // An empty segment, left by a leading slash, is removed; i stays so that the next segment
    // starts at the same index.
    if (text[i] == L'/') {
      text.erase(i, 1);
    } else if (length == 1 && text[i] == L'.') {
      text.erase(i, end - i);
    } else if (length == 2 && text.compare(i, 2, L"..") == 0) {
      // Drop ".." with the segment before it (the one that ends at i - 1).
      size_t start = 0;
      // At i of 0 or 1 there is no earlier segment ("../x" gives "x"). Otherwise the search starts
      // at i - 2, skipping the slash just before "..", and finds the slash ahead of the previous
      // segment.
      if (i >= 2) {
        const size_t previous = text.rfind(L'/', i - 2);
        start = previous == std::wstring::npos ? 0 : previous + 1;
      }
      text.erase(start, end - start);
      i = start;
    } else {
      ++i;
    }
  }
  return text;
}

bool OpenSkinArchive(const void* data, size_t size) {
  ArchiveState& state = State();
  std::lock_guard<std::mutex> hold(state.lock);
  // Any open archive is closed first, so a failed call leaves none open.
  if (state.archive != nullptr) {
    unzClose(state.archive);
    state.archive = nullptr;
  }
  if (data == nullptr || size == 0)
    return false;
  state.file.data = static_cast<const unsigned char*>(data);
  state.file.size = size;
  state.file.position = 0;
  zlib_filefunc64_def functions = {};
  functions.zopen64_file = MemOpen;
  functions.zread_file = MemRead;
  functions.zwrite_file = MemWrite;
  functions.ztell64_file = MemTell;
  functions.zseek64_file = MemSeek;
  functions.zclose_file = MemClose;
  functions.zerror_file = MemError;
  // data must stay valid while the archive is open; MemOpen ignores the name passed to
  // unzOpen2_64.
  functions.opaque = &state.file;
  state.archive = unzOpen2_64("skin", &functions);
  return state.archive != nullptr;
}

bool OpenSkinArchiveFromResource(HMODULE module, int id) {
  HRSRC info = ::FindResourceW(module, MAKEINTRESOURCEW(id), L"ZIP");
  HGLOBAL loaded = info != nullptr ? ::LoadResource(module, info) : nullptr;
  const void* data = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  const DWORD size = info != nullptr ? ::SizeofResource(module, info) : 0;
  if (data == nullptr || size == 0)
    return false;
  return OpenSkinArchive(data, size);
}

void CloseSkinArchive() {
  ArchiveState& state = State();
  std::lock_guard<std::mutex> hold(state.lock);
  if (state.archive != nullptr)
    unzClose(state.archive);
  state.archive = nullptr;
}

bool IsSkinArchiveOpen() {
  ArchiveState& state = State();
  std::lock_guard<std::mutex> hold(state.lock);
  return state.archive != nullptr;
}

HGLOBAL GetZipData(const std::wstring& path) {
  const std::wstring name = NormalizeZipPath(path);
  ArchiveState& state = State();
  // The lock is held through the read, so no other call can move the current item or close the
  // archive meanwhile.
  std::lock_guard<std::mutex> hold(state.lock);
  if (state.archive == nullptr || name.empty())
    return nullptr;
  const std::string utf8 = velt::UTF16ToUTF8(name);
  if (utf8.size() >= MAX_PATH)
    return nullptr;  // no item name of the archive is that long
  // 2 asks minizip for a case-insensitive match; success makes the found item current.
  if (unzLocateFile(state.archive, utf8.c_str(), 2) != UNZ_OK)
    return nullptr;
  unzCloseCurrentFile(state.archive);
  unz_file_info64 info = {};
  // Sizes above 0x7fffffff are refused so the count fits both uLong and the int that
  // unzReadCurrentFile returns.
  if (unzGetCurrentFileInfo64(state.archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) !=
          UNZ_OK ||
      info.uncompressed_size > 0x7fffffff)
    return nullptr;
  const uLong size = static_cast<uLong>(info.uncompressed_size);
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, size);
  if (block == nullptr)
    return nullptr;
  void* bytes = ::GlobalLock(block);
  const bool ok = bytes != nullptr && ReadCurrentItem(state.archive, bytes, size);
  if (bytes != nullptr)
    ::GlobalUnlock(block);
  if (!ok) {
    ::GlobalFree(block);
    return nullptr;
  }
  return block;
}

bool ReadZipItem(const std::wstring& path, std::string* bytes) {
  HGLOBAL block = GetZipData(path);
  if (block == nullptr)
    return false;
  const size_t size = ::GlobalSize(block);
  const void* data = size != 0 ? ::GlobalLock(block) : nullptr;
  bytes->assign(static_cast<const char*>(data), data != nullptr ? size : 0);
  if (data != nullptr)
    ::GlobalUnlock(block);
  ::GlobalFree(block);
  return true;
}

void InstallSkinResourceHooks() {
  ui::ResourceHooks hooks;
  hooks.read_file = [](const std::wstring& path, std::string* bytes) {
    // Each hook checks the archive on every call, so opening or closing it later changes where
    // files come from.
    return IsSkinArchiveOpen() && ReadZipItem(path, bytes);
  };
  hooks.load_language = []() {
    const std::wstring root = ui::GlobalResources::GetResourcePath();
    if (IsSkinArchiveOpen()) {
      // No disk fallback here: an archive without the table shows empty texts.
      HGLOBAL block = GetZipData(root + L"gdstrings.ini");
      if (block != nullptr) {
        ui::MutiLanSupport::GetInstance()->LoadStringTableFromMemory(block);
        ::GlobalFree(block);
      }
      return;
    }
    ui::MutiLanSupport::GetInstance()->LoadStringTable(root + L"\\gdstrings.ini");
  };
  ui::GlobalResources::SetResourceHooks(hooks);
}

}  // namespace setup
