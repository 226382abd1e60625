// The file type of a picture for the save dialog.
#ifndef UIKIT_IMAGE_VIEW_IMAGE_TYPE_INFO_H_
#define UIKIT_IMAGE_VIEW_IMAGE_TYPE_INFO_H_

#include <string>

// The extension of |path|'s file name from its last "." (".png"); when the name has none, the
// extension and MIME type of the picture's format (GIF, JPEG, PNG, BMP), else both empty.
void GetImageTypeInfo(const std::wstring& path, std::wstring* mime, std::wstring* extension);

#endif  // UIKIT_IMAGE_VIEW_IMAGE_TYPE_INFO_H_
