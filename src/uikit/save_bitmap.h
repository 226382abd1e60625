#ifndef UIKIT_SAVE_BITMAP_H_
#define UIKIT_SAVE_BITMAP_H_

#include <windows.h>

#include <string>

// Writes |bitmap|, or its |part| cut to the picture, to |path| with the encoder that the file's
// extension names (".png" gives PNG; ".bmp", ".jpg", ".jpeg", ".gif", ".tif" and ".tiff" their
// own). Any kind of bitmap, either row order. False, with nothing written, for another
// extension, an empty part or when the encoder fails. Needs GDI+ started.
bool SaveBitmapAsPng(HBITMAP bitmap, const std::wstring& path, const RECT* part = nullptr);

// The GDI+ encoder of a MIME type ("image/png"); false when there is none.
bool FindImageEncoder(const std::wstring& mime, CLSID* clsid);

#endif  // UIKIT_SAVE_BITMAP_H_
