// A control's images: paths, decoding on first use or on the image thread, and the animation
// of multi-frame background images.
#include "ui/core/control.h"

#include <shlwapi.h>

#include "base/message_loop/message_loop.h"
#include "base/message_loop/message_loop_proxy.h"
#include "ui/core/global_resources.h"
#include "ui/core/image_load_thread.h"
#include "ui/core/window.h"
#include "ui/utils/timer_manager.h"
#include "ui/utils/ui_string_util.h"

namespace ui {

namespace {

// The interval of one GIF frame: very short delays play at 100 ms, short ones at 50 ms.
UINT GifFrameInterval(const ImageInfo& info, int frame) {
  // A 20 ms frame plays at 100 ms, a 40 ms frame at 50 ms, and an 80 ms frame at its own 80 ms.
  const int ms = info.GetFrameDelayMs(frame);
  if (ms < 30)
    return 100;
  if (ms < 50)
    return 50;
  return static_cast<UINT>(ms);
}

}  // namespace

std::wstring Control::GetImageFullPath(const std::wstring& file) const {
  std::wstring path = file;
  // A relative file is joined to the global resource path and then to the window's resource path,
  // if there is a window; an absolute path is only normalised.
  if (::PathIsRelativeW(file.c_str())) {
    path = GlobalResources::GetResourcePath();
    if (window_)
      path += window_->GetResourcePath();
    path += file;
  }
  return NormalizePath(path);
}

void Control::GetImage(Image& image) {
  if (image.file.empty())
    return;
  const std::wstring path = GetImageFullPath(image.file);
  // The lookup is skipped only when the held image came from this same full path, so a file name
  // that resolves under a different resource path leads to a fresh GlobalResources::GetImage call.
  if (image.image_info && image.image_info->path == path)
    return;
  image.image_info = GlobalResources::GetImage(path);
}

void Control::PlayGif() {
  if (!bk_image_.image_info)
    return;
  const ImageInfo& info = *bk_image_.image_info;
  TimerManager* timers = TimerManager::GetInstance();
  // The first call starts a repeating timer at frame 0's interval. Each later call comes from that
  // timer and steps to the next frame.
  if (!bk_image_.playing) {
    bk_image_.current_frame = 0;
    bk_image_.playing = true;
    gif_timer_flag_.Invalidate();
    timers->AddTimer(gif_timer_flag_.GetWeakFlag(), [this] { PlayGif(); },
                     GifFrameInterval(info, 0), TimerManager::kRepeatForever);
  } else {
    const UINT old_interval = GifFrameInterval(info, bk_image_.current_frame);
    const int frames = info.GetFrameCount();
    // With 3 frames, frame 2 wraps to 0; with no frames the index stays 0.
    bk_image_.current_frame = frames > 0 ? (bk_image_.current_frame + 1) % frames : 0;
    const UINT new_interval = GifFrameInterval(info, bk_image_.current_frame);
    // The timer is replaced only when the interval changes: frames of 40 ms and then 80 ms switch
    // the timer from 50 ms to 80 ms.
    if (new_interval != old_interval) {
      gif_timer_flag_.Invalidate();
      timers->AddTimer(gif_timer_flag_.GetWeakFlag(), [this] { PlayGif(); }, new_interval,
                       TimerManager::kRepeatForever);
    }
  }
  Invalidate();
}

void Control::StopGif() {
  // Images with fewer than two frames never start playback here, so nothing is stopped for them.
  if (!bk_image_.image_info || bk_image_.image_info->GetFrameCount() < 2)
    return;
  bk_image_.playing = false;
  gif_timer_flag_.Invalidate();
}

void Control::LoadImagesAsync() {
  // A weak flag that has been handed out marks a load in flight; OnBkImageLoaded and ReleaseImages
  // invalidate it, and only then can another request start.
  if (image_load_flag_.HasWeakFlag() || bk_image_.file.empty())
    return;
  const std::wstring path = GetImageFullPath(bk_image_.file);
  if (bk_image_.image_info && bk_image_.image_info->path == path)
    return;
  if (std::shared_ptr<ImageInfo> cached = GlobalResources::FindCachedImage(path)) {
    bk_image_.image_info = cached;
    return;
  }
  velt::RefPtr<velt::MessageLoopProxy> image_thread = ImageLoadThread::Get();
  velt::MessageLoop* current = velt::MessageLoop::current();
  if (!image_thread || !current)
    return;  // decoded on the first draw instead
  velt::RefPtr<velt::MessageLoopProxy> reply_loop = current->proxy();
  auto reply = image_load_flag_.BindWeak(
      [this](const std::wstring& loaded_path, std::shared_ptr<ImageInfo> info) {
        OnBkImageLoaded(loaded_path, std::move(info));
      });
  // Decoding runs on the image thread, and the result is posted back to the loop that made the
  // request, so OnBkImageLoaded runs on the caller's thread. A failed decode sends a null info.
  image_thread->PostTask([path, reply, reply_loop]() {
    std::unique_ptr<ImageInfo> decoded = ImageInfo::LoadFromFile(path);
    std::shared_ptr<ImageInfo> info;
    if (decoded) {
      decoded->path = path;
      info = GlobalResources::MakeSharedImage(std::move(decoded));
    }
    reply_loop->PostTask([reply, path, info]() { reply(path, info); });
  });
}

void Control::OnBkImageLoaded(const std::wstring& path, std::shared_ptr<ImageInfo> info) {
  if (info) {
    std::shared_ptr<ImageInfo> cached = GlobalResources::FindCachedImage(path);
    // An instance already cached under the same path is kept in preference to the one just
    // decoded.
    bk_image_.image_info = cached ? cached : info;
  }
  image_load_flag_.Invalidate();
}

void Control::ReleaseImages() {
  // Both flags are invalidated before the image cache is cleared, and playback state is reset to
  // frame 0 and not playing.
  image_load_flag_.Invalidate();
  gif_timer_flag_.Invalidate();
  bk_image_.current_frame = 0;
  bk_image_.playing = false;
  bk_image_.ClearCache();
}

}  // namespace ui
