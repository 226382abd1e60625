#ifndef APP_UTILS_CLIPBOARD_UTIL_H_
#define APP_UTILS_CLIPBOARD_UTIL_H_

#include <windows.h>

#include <memory>
#include <string>

namespace Gdiplus {
class Bitmap;
}

// Clipboard and picture helpers of the client. They run on the caller's thread; the picture
// functions need GDI+ to be started.

// Puts |text| on the clipboard as CF_UNICODETEXT. False when the clipboard could not be taken or
// the text not set (callers that paste afterwards must not paste then).
bool SetClipboardText(const std::wstring& text);

// Puts the picture of |bmp_file_bytes| (a .bmp file, as BitmapToDibBytes makes) on the clipboard
// as CF_DIB. False when the bytes are too short or the clipboard cannot be taken; nothing is
// left allocated then.
bool SetClipboardDib(const std::string& bmp_file_bytes);

// Puts the picture file on the clipboard as CF_BITMAP (transparent parts on black) and the file
// itself as CF_HDROP, so that both picture and file targets can paste it. False when the file
// is no picture or the clipboard cannot be taken, in which case the clipboard is unchanged.
bool CopyImageFileToClipboard(const std::wstring& path);

// Decodes picture bytes (PNG, JPEG, GIF, BMP ...). The bitmap's GetLastStatus() tells whether
// decoding worked; null only when no memory could be had.
std::unique_ptr<Gdiplus::Bitmap> BitmapFromMemory(const void* data, size_t size);

// Appends the GDI bitmap as the bytes of a .bmp file (file header, info header, colour table
// for palette depths, bits) in the display's colour depth. True.
bool BitmapToDibBytes(HBITMAP bitmap, std::string& out);

#endif  // APP_UTILS_CLIPBOARD_UTIL_H_
