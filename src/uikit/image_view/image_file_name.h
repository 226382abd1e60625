// The local file that a downloaded picture is stored under: a hash of its address, so that the
// address never becomes part of a path, plus the address's extension when it is a picture
// extension we know.
#ifndef UIKIT_IMAGE_VIEW_IMAGE_FILE_NAME_H_
#define UIKIT_IMAGE_VIEW_IMAGE_FILE_NAME_H_

#include <string>

namespace image_view {

// For example "3f2a...9c.png": 32 hex digits and one of ".png", ".jpg", ".jpeg", ".gif",
// ".bmp", ".webp" (lower case), or no extension.
std::wstring ImageFileNameForUrl(const std::string& url);

}  // namespace image_view

#endif  // UIKIT_IMAGE_VIEW_IMAGE_FILE_NAME_H_
