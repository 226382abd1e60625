/*
 * Keeps the framework's process-wide state in one never-destroyed GlobalState reached through
 * State(): resource root, control factory callback, attached windows, global classes and text
 * colours, the font list, the image cache, the GDI+ token and the resource hooks. Startup fills it
 * in order: the root first, then global.xml through ApplyGlobalDocument, then the language table,
 * GDI+ and the common controls; Shutdown frees the fonts and stops GDI+. Fonts sit in a list whose
 * index is their document position, and identical fonts share one handle. Images are decoded once
 * per normalised path and shared; the cache holds only weak references, and each record's deleter
 * ReleaseImageInfo removes its own entry when the last owner lets go.
 */
#include "ui/core/global_resources.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <mutex>

#include "base/win/scoped_select_object.h"
#include "ui/core/multi_language.h"
#include "ui/core/xml_markup.h"
#include "ui/utils/gdiplus_include.h"
#include "ui/utils/no_destructor.h"
#include "ui/utils/ui_string_util.h"

namespace ui {

namespace {

// Pixel height used when a Font element has no size attribute.
constexpr int kDefaultFontSize = 12;
// Face names are cut to this many characters so the LOGFONTW face buffer keeps its terminating
// null; LF_FACESIZE is 32, so at most 31 characters are copied.
constexpr size_t kMaxFaceNameChars = LF_FACESIZE - 1;

// The weak reference lets an entry exist without keeping its picture alive; record lets
// ReleaseImageInfo erase the entry only while it still belongs to the picture being freed, not to
// one made later for the same path.
struct CachedImage {
  std::weak_ptr<ImageInfo> info;
  const ImageInfo* record = nullptr;  // tells the deleter whether the entry is still its own
};

// The two default text colour fields hold names that are looked up in text_colors, not colour
// values. Fonts are held through unique_ptr, so a FontInfo pointer from GetFontInfo stays valid
// while the list grows, until RemoveAllFonts.
struct GlobalState {
  std::wstring resource_root;
  CreateControlCallback create_control_callback;
  std::vector<Window*> windows;
  std::map<std::wstring, std::wstring> classes;
  std::map<std::wstring, std::wstring> text_colors;
  std::wstring default_text_color = L"textdefaultcolor";
  std::wstring default_disabled_text_color = L"textdefaultdisablecolor";
  std::vector<std::unique_ptr<FontInfo>> fonts;
  // Ordered by ImagePathLess; GetImage and ReleaseImageInfo both use the normalised path as the
  // key.
  std::map<std::wstring, CachedImage, ImagePathLess> images;
  ULONG_PTR gdiplus_token = 0;
  ResourceHooks hooks;
};

// Never destroyed: image deleters may run while the program's statics go away.
GlobalState& State() {
  // Created on first call, so any static member may be used before Startup.
  static NoDestructor<GlobalState> state;
  return *state;
}

// The folder of the running executable with its trailing backslash, e.g. C:\App\prog.exe gives
// C:\App\; empty when the module path has no backslash.
std::wstring ProgramFolder() {
  wchar_t buffer[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  std::wstring path = buffer;
  const size_t slash = path.rfind(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// Only the exact text "true" counts; "True", "1" or a missing attribute give false.
bool ReadBool(const XmlNode& node, const wchar_t* name) {
  std::wstring value;
  return node.GetAttributeValue(name, value) && value == L"true";
}

std::wstring ReadText(const XmlNode& node, const wchar_t* name) {
  std::wstring value;
  node.GetAttributeValue(name, value);
  return value;
}

// A nameless Font element still takes a slot as a placeholder, so the fonts after it keep the
// index of their position in the document.
void ApplyGlobalFont(const XmlNode& node) {
  const std::wstring name = ReadText(node, L"name");
  if (name.empty()) {
    GlobalResources::AddFontPlaceholder();
    return;
  }
  int size = kDefaultFontSize;
  std::wstring size_text;
  // wcstol reads leading digits: "14px" gives 14, while "abc" gives 0, which CreateFontIndirectW
  // takes as its default height.
  if (node.GetAttributeValue(L"size", size_text))
    size = static_cast<int>(std::wcstol(size_text.c_str(), nullptr, 10));
  GlobalResources::AddFont(name, size, ReadBool(node, L"bold"), ReadBool(node, L"underline"),
                           ReadBool(node, L"italic"));
}

// A record of the list with a font of |wanted|'s face, size and style; null when none.
const FontInfo* FindFont(const FontInfo& wanted) {
  // Placeholders and failed records are skipped by the handle check, so a match always has a live
  // handle to share.
  for (const auto& info : State().fonts) {
    if (info->handle.IsValid() && info->size == wanted.size && info->bold == wanted.bold &&
        info->underline == wanted.underline && info->italic == wanted.italic &&
        info->face == wanted.face)
      return info.get();
  }
  return nullptr;
}

// The font of |info|: the stock GUI font's logical font with the record's face (cut to the
// face-name limit), pixel height and style; bold adds to the stock weight.
HFONT CreateListFont(const FontInfo& info) {
  // Starting from the stock GUI font keeps its other fields; only face, charset, height and style
  // are changed below.
  LOGFONTW log_font = {};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(LOGFONTW), &log_font);
  const std::wstring short_face = info.face.substr(0, kMaxFaceNameChars);
  // The buffer is zeroed first, so the copied face of at most 31 characters is always
  // null-terminated.
  std::wmemset(log_font.lfFaceName, 0, LF_FACESIZE);
  std::wmemcpy(log_font.lfFaceName, short_face.c_str(), short_face.size());
  log_font.lfCharSet = DEFAULT_CHARSET;
  // A negative height asks for the character height in pixels rather than the cell height; size 12
  // becomes -12.
  log_font.lfHeight = -info.size;
  if (info.bold)
    log_font.lfWeight += FW_BOLD;
  if (info.underline)
    log_font.lfUnderline = 1;
  if (info.italic)
    log_font.lfItalic = 1;
  return ::CreateFontIndirectW(&log_font);
}

}  // namespace

// Lengths decide first, e.g. "b.png" sorts before "aa.png"; "a\b.png" and "a\c.png" have equal
// length, so the scan runs from the end past ".png" to 'b' < 'c'.
bool ImagePathLess::operator()(const std::wstring& a, const std::wstring& b) const {
  if (a.size() != b.size())
    return a.size() < b.size();
  for (size_t i = a.size(); i > 0; --i) {
    const wchar_t x = a[i - 1];
    const wchar_t y = b[i - 1];
    if (x != y)
      return static_cast<unsigned>(x) < static_cast<unsigned>(y);
  }
  return false;
}

void GlobalResources::Startup(const std::wstring& resource_root,
                              const CreateControlCallback& callback) {
  SetResourcePath(resource_root);
  State().create_control_callback = callback;

  XmlDocument global;
  if (global.LoadFromFile(L"global.xml")) {
    const XmlNode root = global.GetRoot();
    // A document whose root element is not Global is ignored without notice.
    if (std::wcscmp(root.GetName(), L"Global") == 0)
      ApplyGlobalDocument(root);
  }

  // The hook replaces the loose language file entirely, so SetResourceHooks must be called before
  // Startup for it to take effect.
  if (State().hooks.load_language) {
    State().hooks.load_language();
  } else {
    // The language folder is fixed to zh_CN and lies beside the executable, not under the resource
    // root.
    const std::wstring language_file =
        ProgramFolder() + L"lang\\" + L"zh_CN" + L"\\gdstrings.ini";
    MutiLanSupport::GetInstance()->LoadStringTable(language_file);
  }

  // A zero token means GDI+ is not running; Shutdown resets it to zero so that a later Startup
  // starts GDI+ again.
  if (State().gdiplus_token == 0) {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&State().gdiplus_token, &input, nullptr);
  }
  ::InitCommonControls();
}

// Only the font list and GDI+ are torn down; the image cache and the window list are left as they
// are.
void GlobalResources::Shutdown() {
  RemoveAllFonts();
  if (State().gdiplus_token != 0) {
    Gdiplus::GdiplusShutdown(State().gdiplus_token);
    State().gdiplus_token = 0;
  }
}

void GlobalResources::SetResourceHooks(const ResourceHooks& hooks) {
  State().hooks = hooks;
}

const ResourceHooks& GlobalResources::GetResourceHooks() {
  return State().hooks;
}

const std::wstring& GlobalResources::GetResourcePath() {
  return State().resource_root;
}

// Both separators count, so a root ending in '/' gets no backslash; an empty root stays empty
// rather than becoming "\".
void GlobalResources::SetResourcePath(const std::wstring& root) {
  std::wstring stored = root;
  if (!stored.empty() && stored.back() != L'\\' && stored.back() != L'/')
    stored.push_back(L'\\');
  State().resource_root = stored;
}

const CreateControlCallback& GlobalResources::GetCreateControlCallback() {
  return State().create_control_callback;
}

std::vector<Window*>& GlobalResources::GetWindowList() {
  return State().windows;
}

// A window is listed at most once, however often it is added.
void GlobalResources::AddWindow(Window* window) {
  std::vector<Window*>& windows = State().windows;
  if (std::find(windows.begin(), windows.end(), window) == windows.end())
    windows.push_back(window);
}

void GlobalResources::RemoveWindow(Window* window) {
  std::vector<Window*>& windows = State().windows;
  // Erase-remove drops every copy; removing a window that is not listed does nothing.
  windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}

// The colour attributes name TextColor entries and are stored as the defaults without checking
// that such an entry exists.
void GlobalResources::ApplyGlobalDocument(const XmlNode& root) {
  std::wstring value;
  if (root.GetAttributeValue(L"defaultfontcolor", value))
    SetDefaultTextColor(value);
  if (root.GetAttributeValue(L"disabledfontcolor", value))
    SetDefaultDisabledTextColor(value);

  // Children apply in document order, so a later Class or TextColor of the same name overwrites an
  // earlier one, and each Font element takes the next font index.
  for (XmlNode node = root.GetFirstChildNode(); node.IsValid(); node = node.GetNextSiblingNode()) {
    const std::wstring element = node.GetName();
    if (element == L"Font") {
      ApplyGlobalFont(node);
    } else if (element == L"Class" || element == L"TextColor") {
      const std::wstring name = ReadText(node, L"name");
      // Entries without a name are skipped, but an empty value is still stored.
      if (name.empty())
        continue;
      if (element == L"Class")
        AddClass(name, ReadText(node, L"value"));
      else
        AddTextColor(name, ReadText(node, L"value"));
    }
  }
}

void GlobalResources::AddClass(const std::wstring& name, const std::wstring& attributes) {
  State().classes[name] = attributes;
}

std::wstring GlobalResources::GetClassAttributes(const std::wstring& name) {
  const auto& classes = State().classes;
  const auto it = classes.find(name);
  return it == classes.end() ? std::wstring() : it->second;
}

void GlobalResources::AddTextColor(const std::wstring& name, const std::wstring& value) {
  State().text_colors[name] = value;
}

std::wstring GlobalResources::GetColorString(const std::wstring& name) {
  const auto& colors = State().text_colors;
  const auto it = colors.find(name);
  return it == colors.end() ? std::wstring() : it->second;
}

// e.g. "#FF00FF00" skips its first character and parses FF00FF00 as hex, giving 0xFF00FF00; a
// value with no hex digits after the first character gives 0, like an undefined name.
DWORD GlobalResources::GetTextColor(const std::wstring& name) {
  if (name.empty())
    return 0;
  const std::wstring value = GetColorString(name);
  if (value.empty())
    return 0;
  // The first character is the number sign, whatever it actually is.
  return static_cast<DWORD>(std::wcstoul(value.c_str() + 1, nullptr, 16));
}

const std::wstring& GlobalResources::GetDefaultTextColor() {
  return State().default_text_color;
}

void GlobalResources::SetDefaultTextColor(const std::wstring& name) {
  State().default_text_color = name;
}

const std::wstring& GlobalResources::GetDefaultDisabledTextColor() {
  return State().default_disabled_text_color;
}

void GlobalResources::SetDefaultDisabledTextColor(const std::wstring& name) {
  State().default_disabled_text_color = name;
}

bool GlobalResources::IsNewSystem() {
  // Computed once and kept for the process; a failed GetVersionExW counts as an old system.
  static const bool new_system = [] {
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    return ::GetVersionExW(&version) && version.dwMajorVersion >= 6;
  }();
  return new_system;
}

HFONT GlobalResources::AddFont(const std::wstring& face, int size, bool bold, bool underline,
                               bool italic) {
  auto info = std::make_unique<FontInfo>();
  // "system" is resolved before the duplicate search, so it shares a handle with fonts that name
  // the resolved face directly.
  info->face = face == L"system" ? (IsNewSystem() ? L"微软雅黑" : L"新宋体") : face;
  info->size = size;
  info->bold = bold;
  info->underline = underline;
  info->italic = italic;
  if (const FontInfo* same = FindFont(*info)) {
    // Sharing the existing handle means no second GDI font is created for an identical record.
    info->handle.ShareWith(same->handle);
  } else {
    info->handle.Reset(CreateListFont(*info));
    if (!info->handle.IsValid()) {
      // A failed creation still takes a list slot as a placeholder; the half-built record is
      // dropped.
      AddFontPlaceholder();
      return nullptr;
    }
  }
  // The handle is read before the move, after which info is empty.
  const HFONT handle = info->handle.Get();
  State().fonts.push_back(std::move(info));
  return handle;
}

void GlobalResources::AddFontPlaceholder() {
  State().fonts.push_back(std::make_unique<FontInfo>());
}

int GlobalResources::GetFontCount() {
  return static_cast<int>(State().fonts.size());
}

HFONT GlobalResources::GetFont(int index) {
  const FontInfo* info = GetFontInfo(index);
  return info ? info->handle.Get() : nullptr;
}

const FontInfo* GlobalResources::GetFontInfo(int index, HDC dc) {
  auto& fonts = State().fonts;
  if (index < 0 || index >= static_cast<int>(fonts.size()))
    return nullptr;
  FontInfo* info = fonts[index].get();
  // A tmHeight of 0 marks metrics not yet measured; they are read once with the font selected into
  // dc and then reused on every later call, whatever dc is passed.
  if (dc && info->handle.IsValid() && info->metrics.tmHeight == 0) {
    velt::ScopedSelectObject select(dc, info->handle.Get());
    ::GetTextMetricsW(dc, &info->metrics);
  }
  return info;
}

// Every index handed out earlier becomes invalid; fonts added later start again at index 0.
void GlobalResources::RemoveAllFonts() {
  State().fonts.clear();
}

std::shared_ptr<ImageInfo> GlobalResources::GetImage(const std::wstring& path) {
  // The normalised path serves as cache key, file path and record path alike.
  const std::wstring key = NormalizePath(path);
  auto& images = State().images;
  const auto it = images.find(key);
  if (it != images.end()) {
    // A live entry is shared without decoding again.
    if (std::shared_ptr<ImageInfo> shared = it->second.info.lock())
      return shared;
    images.erase(it);  // its picture is gone: decode again
  }
  std::unique_ptr<ImageInfo> decoded;
  std::string bytes;
  const ResourceHooks& hooks = State().hooks;
  // The read_file hook is asked first; when no hook is set or it lacks the item, the file is
  // decoded from disk under the same path.
  if (hooks.read_file && hooks.read_file(key, &bytes))
    decoded = ImageInfo::LoadFromMemory(bytes.data(), bytes.size(), key);
  else
    decoded = ImageInfo::LoadFromFile(key);
  // A failed decode leaves no entry, so the next call tries again.
  if (!decoded)
    return nullptr;
  decoded->path = key;
  const ImageInfo* record = decoded.get();
  std::shared_ptr<ImageInfo> shared = MakeSharedImage(std::move(decoded));
  // The cache keeps only a weak reference: the picture is freed when the last holder drops it, and
  // its deleter then erases this entry.
  images[key] = CachedImage{shared, record};
  // cached is set only here, so pictures wrapped by MakeSharedImage alone never touch the cache
  // when released.
  shared->cached = true;
  return shared;
}

// Never decodes; an entry whose picture is gone yields null and is left in the map.
std::shared_ptr<ImageInfo> GlobalResources::FindCachedImage(const std::wstring& path) {
  const auto& images = State().images;
  const auto it = images.find(NormalizePath(path));
  if (it == images.end())
    return nullptr;
  return it->second.info.lock();
}

void GlobalResources::ReleaseImageInfo(ImageInfo* info) {
  if (!info)
    return;
  if (info->cached && !info->path.empty()) {
    auto& images = State().images;
    const auto it = images.find(info->path);
    // The record check keeps a freed picture from erasing an entry that now belongs to another
    // picture of the same path.
    if (it != images.end() && it->second.record == info)
      images.erase(it);
  }
  // The record is deleted through unique_ptr only after the cache no longer refers to it.
  std::unique_ptr<ImageInfo> owned(info);
}

std::shared_ptr<ImageInfo> GlobalResources::MakeSharedImage(std::unique_ptr<ImageInfo> info) {
  // ReleaseImageInfo is the deleter even for pictures outside the cache; it consults the cache
  // only when cached is set.
  return std::shared_ptr<ImageInfo>(info.release(), &GlobalResources::ReleaseImageInfo);
}

size_t GlobalResources::GetImageCacheSize() {
  return State().images.size();
}

}  // namespace ui
