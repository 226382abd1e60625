/*
 * Builds a local file name for a picture address from two 64-bit hashes of the whole address,
 * written as 32 hex digits, then adds the address's extension when its last path segment ends in
 * one of the listed picture extensions. Query and fragment are cut off before the extension is
 * looked for, and its letters are lowered.
 */
#include "uikit/image_view/image_file_name.h"

#include <cctype>
#include <cstdint>

#include "base/util/string_util.h"

namespace image_view {

namespace {

constexpr const char* kPictureExtensions[] = {".png", ".jpg", ".jpeg", ".gif", ".bmp", ".webp"};

// Hashes byte by byte: xor into the state, then multiply. Only |basis| differs between the two
// calls, so the two halves of the name differ.
uint64_t Fnv1a(const std::string& text, uint64_t basis) {
  uint64_t hash = basis;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// The extension of the address's last path segment, when it is a known picture extension.
std::string CheckedExtension(const std::string& url) {
  // Cuts at the first ? or #, so "a.png?v=2" still yields ".png".
  std::string path = url.substr(0, url.find_first_of("?#"));
  const size_t scheme = path.find("://");
  if (scheme != std::string::npos && path.find('/', scheme + 3) == std::string::npos)
    return std::string();  // a bare host has no file name
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // "photo" gives no extension; "archive.tar.png" gives ".png", from the last dot.
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos)
    return std::string();
  std::string extension = name.substr(dot);
  for (char& c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* known : kPictureExtensions)
    if (extension == known)
      return extension;
  return std::string();
}

}  // namespace

std::wstring ImageFileNameForUrl(const std::string& url) {
  // %016llx pads each hash to 16 digits, so the hex part is always 32 characters.
  const std::string name =
      velt::StringPrintf("%016llx%016llx", static_cast<unsigned long long>(Fnv1a(url, 0xcbf29ce484222325ULL)),
                         static_cast<unsigned long long>(Fnv1a(url, 0x84222325cbf29ce4ULL)));
  return velt::UTF8ToUTF16(name + CheckedExtension(url));
}

}  // namespace image_view
