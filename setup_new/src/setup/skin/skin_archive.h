#ifndef SETUP_SKIN_SKIN_ARCHIVE_H_
#define SETUP_SKIN_SKIN_ARCHIVE_H_

#include <windows.h>

#include <string>

namespace setup {

// The setup programs carry their whole skin (global.xml, window skins, images, the string table
// and the licence) as a ZIP archive in their resource "ZIP" 133. While it is open the ui
// framework reads every skin item from it, falling back to loose files under res\ relative to
// the current directory for items the archive lacks.
//
// Thread: the archive has one current item, so every call here belongs to thread 1 (the UI
// thread); the lock only guards against a stray call from elsewhere.

constexpr int kSkinArchiveResourceId = 133;

// The archive form of a skin path: '/' separators, no empty, "." or ".." segments
// ("res/form\..\public/a.png" -> "res/public/a.png").
std::wstring NormalizeZipPath(const std::wstring& path);

// Opens the archive over |data| (not copied; it must outlive the archive, as a resource does).
// An archive already open is closed first. False when the bytes are no ZIP archive.
bool OpenSkinArchive(const void* data, size_t size);
// Opens resource "ZIP" |id| of |module|; false (and nothing open) when it is missing or empty.
bool OpenSkinArchiveFromResource(HMODULE module, int id = kSkinArchiveResourceId);
void CloseSkinArchive();
bool IsSkinArchiveOpen();

// The whole item for a skin path in a movable global block of exactly its size, which the
// caller frees; null when no archive is open, the item is missing, or it cannot be read whole
// (its CRC is checked).
HGLOBAL GetZipData(const std::wstring& path);
// The same into a byte string; false when GetZipData would give null.
bool ReadZipItem(const std::wstring& path, std::string* bytes);

// Points the ui framework at the archive: skins and images come from it while it is open, and
// the string table is res\gdstrings.ini from the archive (or from disk when none is open).
void InstallSkinResourceHooks();

}  // namespace setup

#endif  // SETUP_SKIN_SKIN_ARCHIVE_H_
