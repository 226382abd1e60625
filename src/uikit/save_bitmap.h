#ifndef UIKIT_SAVE_BITMAP_H_
#define UIKIT_SAVE_BITMAP_H_

#include <windows.h>

#include <string>

// Writes |bitmap| to |path| with the encoder that the file's extension names (".png" gives PNG;
// ".bmp", ".jpg", ".jpeg", ".gif", ".tif" and ".tiff" their own). False, with nothing written,
// for another extension or when the encoder fails. Needs GDI+ started.
bool SaveBitmapAsPng(HBITMAP bitmap, const std::wstring& path);

#endif  // UIKIT_SAVE_BITMAP_H_
