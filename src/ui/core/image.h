#ifndef UI_CORE_IMAGE_H_
#define UI_CORE_IMAGE_H_

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/win/scoped_gdi_object.h"

namespace Gdiplus {
class Bitmap;
}

namespace ui {

// The attributes of an image attribute string: either a bare file name or key='value' pairs
// separated by blanks, e.g. "file='bk/shadow.png' corner='30,30,30,30'".
struct ImageAttribute {
  ImageAttribute() { Init(); }

  void Init();
  // Applies the pairs of |text|; keys not present keep their values (modify strings use this).
  void Parse(const std::wstring& text);

  static bool IsRectSet(const RECT& rect) {
    return rect.left != -1 && rect.top != -1 && rect.right != -1 && rect.bottom != -1;
  }

  std::wstring image_string;
  std::wstring file;  // relative to the window's skin folder, or absolute
  RECT dest = {-1, -1, -1, -1};    // relative to the control; unset when any side is -1
  RECT source = {-1, -1, -1, -1};  // image pixels; unset when any side is -1
  RECT corner = {0, 0, 0, 0};      // border bands that are not stretched
  BYTE fade = 255;
  bool xtiled = false;
  bool ytiled = false;
};

// A decoded picture: one bitmap per frame (a still picture has one) and, for several frames,
// the frame delays. Shared through GlobalResources; owns its bitmaps.
class ImageInfo {
 public:
  ImageInfo() = default;
  ImageInfo(const ImageInfo&) = delete;
  ImageInfo& operator=(const ImageInfo&) = delete;
  ~ImageInfo() = default;

  // Decodes a file through GDI+; null when it cannot be decoded. Touches no shared state, so
  // it may run on another thread.
  static std::unique_ptr<ImageInfo> LoadFromFile(const std::wstring& path);
  // Decodes an encoded picture held in memory (an item of a skin archive); |path| becomes the
  // record's path.
  static std::unique_ptr<ImageInfo> LoadFromMemory(const void* data, size_t size,
                                                   const std::wstring& path);

  int GetFrameCount() const { return static_cast<int>(frames.size()); }
  HBITMAP GetFrame(int index) const;
  // Delay of frame |index| in milliseconds (the file stores hundredths of a second); 0 for a
  // still picture or an index without a delay.
  int GetFrameDelayMs(int index) const;

  int width = 0;
  int height = 0;
  std::wstring path;  // normalised; the cache key
  bool alpha = false;   // has transparent pixels: always alpha-blended
  bool cached = false;  // the cache holds a weak reference to it
  std::vector<uint32_t> frame_delays;  // hundredths of a second, only for several frames
  std::vector<velt::ScopedBitmap> frames;

 private:
  static std::unique_ptr<ImageInfo> FromBitmap(Gdiplus::Bitmap& bitmap, const std::wstring& path);
};

// An image attribute string of a control with its parsed attributes, the playback state of
// animated pictures and, once drawn, the shared decoded picture.
struct Image : public ImageAttribute {
  // Resets playback, drops the picture and parses |text| anew; a bare file name stays the file.
  void SetImageString(const std::wstring& text);
  void ClearCache() { image_info.reset(); }
  bool IsPlaying() const { return playing; }

  int current_frame = 0;
  bool playing = false;
  std::shared_ptr<ImageInfo> image_info;
};

}  // namespace ui

#endif  // UI_CORE_IMAGE_H_
