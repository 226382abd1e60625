#ifndef UI_CORE_GLOBAL_RESOURCES_H_
#define UI_CORE_GLOBAL_RESOURCES_H_

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/core/image.h"
#include "ui/core/shared_font.h"

namespace ui {

class Control;
class Window;
class XmlNode;

// Asked for element names that the skin builder does not know; null when unknown too.
using CreateControlCallback = std::function<Control*(const std::wstring& name)>;

// One entry of the global font list. A "Font" element that yields no font keeps its place as a
// placeholder whose handle is null; painting then uses the device context's current font.
// Records of the same face, size and style share one font handle.
struct FontInfo {
  FontInfo() = default;
  FontInfo(FontInfo&&) = default;
  FontInfo& operator=(FontInfo&&) = default;

  SharedFont handle;
  std::wstring face;
  int size = 0;
  bool bold = false;
  bool underline = false;
  bool italic = false;
  TEXTMETRICW metrics = {};  // filled on first GetFontInfo(index, dc)
};

// How a program that carries its skin in an archive (the setup programs) feeds the framework.
// Empty hooks mean loose files beside the program.
struct ResourceHooks {
  // Reads a skin item (a skin file or an image) by its full path under the resource root;
  // false when the archive does not have it, and the loose file is read instead.
  std::function<bool(const std::wstring& path, std::string* bytes)> read_file;
  // Loads the language table in place of lang\zh_CN\gdstrings.ini beside the program.
  std::function<void()> load_language;
};

// The process-wide state of the framework: resource root, global.xml (fonts, text colours,
// classes), the image cache and GDI+. Static members only; everything runs on the UI thread.
class GlobalResources {
 public:
  GlobalResources() = delete;

  // Sets the root (a "\" is appended when missing), reads root\global.xml and the language file
  // lang\zh_CN\gdstrings.ini beside the program, starts GDI+ and the common controls.
  static void Startup(const std::wstring& resource_root, const CreateControlCallback& callback);
  // Deletes the fonts and shuts GDI+ down; run once at the end of the program.
  static void Shutdown();

  static void SetResourceHooks(const ResourceHooks& hooks);
  static const ResourceHooks& GetResourceHooks();

  static const std::wstring& GetResourcePath();
  static void SetResourcePath(const std::wstring& root);

  static const CreateControlCallback& GetCreateControlCallback();

  // Windows attached to a native handle (not owned).
  static std::vector<Window*>& GetWindowList();
  static void AddWindow(Window* window);
  static void RemoveWindow(Window* window);

  // Applies a document whose root is "Global": its "defaultfontcolor" and "disabledfontcolor"
  // attributes and its "Font", "Class" and "TextColor" children ("Image" is not read).
  static void ApplyGlobalDocument(const XmlNode& root);

  // Global classes: class name -> attribute list text.
  static void AddClass(const std::wstring& name, const std::wstring& attributes);
  static std::wstring GetClassAttributes(const std::wstring& name);

  // Text colours: name -> "#AARRGGBB".
  static void AddTextColor(const std::wstring& name, const std::wstring& value);
  static std::wstring GetColorString(const std::wstring& name);
  // The ARGB value of a colour name; 0 for an empty or undefined name.
  static DWORD GetTextColor(const std::wstring& name);

  static const std::wstring& GetDefaultTextColor();
  static void SetDefaultTextColor(const std::wstring& name);
  static const std::wstring& GetDefaultDisabledTextColor();
  static void SetDefaultDisabledTextColor(const std::wstring& name);

  // Appends a font record and returns its handle. A font of the same face, size and style that
  // the list already holds is shared, not made again: a skin rooted in "Global" built into
  // window after window then adds no GDI object. A failure appends a placeholder and returns
  // null, so the index of every later font stays its document position.
  static HFONT AddFont(const std::wstring& face, int size, bool bold, bool underline, bool italic);
  static void AddFontPlaceholder();
  static int GetFontCount();
  // The handle of font |index|; null outside the list and for placeholders.
  static HFONT GetFont(int index);
  // The record of font |index| or null; with a device context the metrics are filled once.
  static const FontInfo* GetFontInfo(int index, HDC dc = nullptr);
  static void RemoveAllFonts();
  // True on Windows Vista and later ("system" then means "微软雅黑").
  static bool IsNewSystem();

  // Decoded images shared through a cache of weak references keyed by the normalised path.
  static std::shared_ptr<ImageInfo> GetImage(const std::wstring& path);
  static std::shared_ptr<ImageInfo> FindCachedImage(const std::wstring& path);
  // The deleter of every shared ImageInfo: drops the record's own cache entry, frees it.
  static void ReleaseImageInfo(ImageInfo* info);
  // Wraps a decoded record with ReleaseImageInfo as its deleter (not cached).
  static std::shared_ptr<ImageInfo> MakeSharedImage(std::unique_ptr<ImageInfo> info);
  static size_t GetImageCacheSize();

  // Builds a control tree from a skin file through the cache of parsed skins. Defined beside
  // the skin builder, which owns that cache.
  static Control* CreateBoxWithCache(const std::wstring& path, const CreateControlCallback& callback);
};

// The image cache's order: shorter paths first; equal lengths compare from the last character
// backwards.
struct ImagePathLess {
  bool operator()(const std::wstring& a, const std::wstring& b) const;
};

}  // namespace ui

#endif  // UI_CORE_GLOBAL_RESOURCES_H_
