/*
 * Exercises the process-wide resource store together with the string helpers it uses. It covers
 * path normalising, splitting and replacing, the resource root, named text colours, fonts, class
 * attribute strings, the global.xml document, startup and shutdown, and the hooks that serve skin
 * items from memory. The store is shared by the whole process, so tests that change the root or
 * the default colours save and restore them. Font checks count from the font total read at the
 * start, not from zero.
 */
#include "ui/core/global_resources.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ui/core/multi_language.h"
#include "ui/core/xml_markup.h"
#include "ui/utils/ui_string_util.h"
#include "ui_test_util.h"

namespace {

using ui::GlobalResources;

// Builds an absolute path into the source tree on drive Z: from the build-supplied directory
// macro. It is normalised so it matches the backslash form the store uses.
std::wstring SourceFile(const std::wstring& relative) {
  std::wstring root = L"Z:" TESSALY_SOURCE_DIR_W L"/";
  return ui::NormalizePath(root + relative);
}

// Forward slashes become backslashes and a doubled separator collapses to one. Dot segments are
// kept as written, and empty input stays empty.
TEST(UiStringUtilTest, NormalizePath) {
  EXPECT_EQ(L"C:\\a\\b\\c", ui::NormalizePath(L"C:/a//b\\\\c"));
  EXPECT_EQ(L"a\\\\b", ui::NormalizePath(L"a\\\\\\b"));  // three become two
  EXPECT_EQ(L"..\\x\\.\\y", ui::NormalizePath(L"../x/./y"));
  EXPECT_EQ(L"", ui::NormalizePath(L""));
}

// The second argument is a set of delimiter characters, not a substring. Empty pieces are dropped,
// so leading, trailing and repeated delimiters produce nothing. Text next to a delimiter keeps its
// spaces, as in "KEY " and " a".
TEST(UiStringUtilTest, SplitString) {
  using List = std::vector<std::wstring>;
  EXPECT_EQ((List{L"btn", L"big"}), ui::SplitString(L"  btn  big ", L" "));
  EXPECT_EQ((List{L"KEY ", L" a", L"b"}), ui::SplitString(L"KEY = a=b", L"="));
  EXPECT_EQ(List{}, ui::SplitString(L"", L" "));
  EXPECT_EQ(List{}, ui::SplitString(L"   ", L" "));
  EXPECT_EQ((List{L"a", L"b", L"c"}), ui::SplitString(L"a,b;c", L",;"));
}

// ReplaceAll edits the string in place and returns how many replacements it made. An empty pattern
// or a pattern with no match returns 0.
TEST(UiStringUtilTest, ReplaceAll) {
  std::wstring text = L"one\\ntwo\\n";
  EXPECT_EQ(2, ui::ReplaceAll(L"\\n", L"\n", text));
  EXPECT_EQ(L"one\ntwo\n", text);
  EXPECT_EQ(0, ui::ReplaceAll(L"", L"x", text));
  EXPECT_EQ(0, ui::ReplaceAll(L"zz", L"x", text));
  std::wstring grow = L"aa";
  EXPECT_EQ(2, ui::ReplaceAll(L"a", L"aa", grow));  // no re-scan of the replacement
  EXPECT_EQ(L"aaaa", grow);
}

// The output is overwritten, not appended to, and empty input succeeds with an empty result.
TEST(UiStringUtilTest, AnsiToWide) {
  std::wstring out = L"old";
  EXPECT_TRUE(ui::AnsiToWide("abc", out));
  EXPECT_EQ(L"abc", out);
  EXPECT_TRUE(ui::AnsiToWide("", out));
  EXPECT_EQ(L"", out);
}

// A separator is appended only when the path lacks one, and a forward slash counts as one. An
// empty root stays empty. The old root is restored at the end because later tests read it.
TEST(GlobalResourcesTest, ResourceRootGetsATrailingSeparator) {
  const std::wstring saved = GlobalResources::GetResourcePath();
  GlobalResources::SetResourcePath(L"C:\\app\\themes\\default");
  EXPECT_EQ(L"C:\\app\\themes\\default\\", GlobalResources::GetResourcePath());
  GlobalResources::SetResourcePath(L"C:/app/");
  EXPECT_EQ(L"C:/app/", GlobalResources::GetResourcePath());
  GlobalResources::SetResourcePath(L"");
  EXPECT_EQ(L"", GlobalResources::GetResourcePath());
  GlobalResources::SetResourcePath(saved);
}

// Colours are parsed from hex: eight digits give alpha and RGB, while six digits leave the alpha
// byte zero, so #a8a8a8 reads as 0x00A8A8A8. Unknown and empty names give 0 and an empty string,
// and adding an existing name replaces its value.
TEST(GlobalResourcesTest, TextColors) {
  GlobalResources::AddTextColor(L"gr_blue", L"#ff006DD9");
  GlobalResources::AddTextColor(L"gr_short", L"#a8a8a8");
  EXPECT_EQ(0xFF006DD9u, GlobalResources::GetTextColor(L"gr_blue"));
  EXPECT_EQ(0x00A8A8A8u, GlobalResources::GetTextColor(L"gr_short"));
  EXPECT_EQ(0u, GlobalResources::GetTextColor(L""));
  EXPECT_EQ(0u, GlobalResources::GetTextColor(L"gr_undefined"));
  EXPECT_EQ(L"#ff006DD9", GlobalResources::GetColorString(L"gr_blue"));
  EXPECT_EQ(L"", GlobalResources::GetColorString(L"gr_undefined"));
  GlobalResources::AddTextColor(L"gr_blue", L"#ff000001");
  EXPECT_EQ(0xFF000001u, GlobalResources::GetTextColor(L"gr_blue"));
}

TEST(GlobalResourcesTest, GlobalDocumentKeepsFontIndexesInDocumentOrder) {
  const int first = GlobalResources::GetFontCount();
  ui::XmlDocument doc;
  // One document holding each element kind the global loader meets, including a Font without a
  // name, an Image element and a Class without a name.
  ASSERT_TRUE(doc.Load(
      L"<Global defaultfontcolor=\"gd_text\" disabledfontcolor=\"gd_disabled\">"
      L"<Font name=\"arial\" size=\"10\"/>"
      L"<Font size=\"12\"/>"
      L"<Font name=\"system\" size=\"14\" bold=\"true\" underline=\"true\" italic=\"TRUE\"/>"
      L"<Image name=\"ignored\" value=\"x.png\"/>"
      L"<Class name=\"gd_class\" value=\"width=&quot;10&quot;\"/>"
      L"<Class value=\"nameless\"/>"
      L"<TextColor name=\"gd_red\" value=\"#ffff0000\"/>"
      L"</Global>"));
  const std::wstring saved_default = GlobalResources::GetDefaultTextColor();
  const std::wstring saved_disabled = GlobalResources::GetDefaultDisabledTextColor();
  // Applying the document appends fonts in document order and registers colours and classes. It
  // also takes the two default colour names from the root attributes.
  GlobalResources::ApplyGlobalDocument(doc.GetRoot());

  ASSERT_EQ(first + 3, GlobalResources::GetFontCount());
  const ui::FontInfo* arial = GlobalResources::GetFontInfo(first);
  ASSERT_NE(nullptr, arial);
  EXPECT_NE(nullptr, arial->handle.Get());
  EXPECT_EQ(L"arial", arial->face);
  EXPECT_EQ(10, arial->size);
  // The nameless Font keeps its place with a placeholder.
  EXPECT_EQ(nullptr, GlobalResources::GetFont(first + 1));
  ASSERT_NE(nullptr, GlobalResources::GetFontInfo(first + 1));
  const ui::FontInfo* system = GlobalResources::GetFontInfo(first + 2);
  ASSERT_NE(nullptr, system);
  // The face chosen for "system" depends on IsNewSystem. Bold and underline accept "true", but
  // italic="TRUE" stays off.
  EXPECT_EQ(GlobalResources::IsNewSystem() ? L"微软雅黑" : L"新宋体", system->face);
  EXPECT_TRUE(system->bold);
  EXPECT_TRUE(system->underline);
  EXPECT_FALSE(system->italic);
  LOGFONTW log_font = {};
  ASSERT_TRUE(::GetObjectW(system->handle.Get(), sizeof(log_font), &log_font));
  // The created font's height is the negated size: -14 for size 14.
  EXPECT_EQ(-14, log_font.lfHeight);
  EXPECT_EQ(1, log_font.lfUnderline);
  // An index below zero or equal to the count returns null.
  EXPECT_EQ(nullptr, GlobalResources::GetFontInfo(-1));
  EXPECT_EQ(nullptr, GlobalResources::GetFont(GlobalResources::GetFontCount()));

  // The &quot; entities arrive decoded, and the empty name finds no class.
  EXPECT_EQ(L"width=\"10\"", GlobalResources::GetClassAttributes(L"gd_class"));
  EXPECT_EQ(L"", GlobalResources::GetClassAttributes(L""));
  EXPECT_EQ(0xFFFF0000u, GlobalResources::GetTextColor(L"gd_red"));
  EXPECT_EQ(L"", GlobalResources::GetColorString(L"ignored"));
  EXPECT_EQ(L"gd_text", GlobalResources::GetDefaultTextColor());
  EXPECT_EQ(L"gd_disabled", GlobalResources::GetDefaultDisabledTextColor());
  GlobalResources::SetDefaultTextColor(saved_default);
  GlobalResources::SetDefaultDisabledTextColor(saved_disabled);
}

TEST(GlobalResourcesTest, SystemFaceHasChineseGlyphs) {
  // "system" asks for 微软雅黑, which the Wine prefix maps to an installed CJK font.
  const int index = GlobalResources::GetFontCount();
  HFONT font = GlobalResources::AddFont(L"system", 14, false, false, false);
  ASSERT_NE(nullptr, font);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, font);
  WORD glyphs[2] = {};
  // GGI_MARK_NONEXISTING_GLYPHS reports a missing glyph as 0xFFFF. Two real, distinct indexes
  // therefore show the face covers both characters instead of repeating one placeholder glyph.
  ASSERT_EQ(2u, ::GetGlyphIndicesW(dc, L"测试", 2, glyphs, GGI_MARK_NONEXISTING_GLYPHS));
  EXPECT_NE(0xFFFF, glyphs[0]);
  EXPECT_NE(0xFFFF, glyphs[1]);
  EXPECT_NE(glyphs[0], glyphs[1]);
  SIZE extent = {};
  ASSERT_TRUE(::GetTextExtentPoint32W(dc, L"测试", 2, &extent));
  EXPECT_GT(extent.cx, 14);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  // AddFont appends, so the new handle sits at the count read before the call.
  EXPECT_EQ(font, GlobalResources::GetFont(index));
}

TEST(GlobalResourcesTest, FontMetricsFilledOnRequest) {
  const int index = GlobalResources::GetFontCount();
  ASSERT_NE(nullptr, GlobalResources::AddFont(L"arial", 20, false, false, false));
  // Metrics stay zero until the font info is requested with a device context, which fills them in.
  EXPECT_EQ(0, GlobalResources::GetFontInfo(index)->metrics.tmHeight);
  HDC dc = ::CreateCompatibleDC(nullptr);
  EXPECT_GT(GlobalResources::GetFontInfo(index, dc)->metrics.tmHeight, 10);
  ::DeleteDC(dc);
}

TEST(GlobalResourcesTest, ShippedAssets) {
  // The client's global.xml and language file.
  GlobalResources::SetResourcePath(SourceFile(L"themes/default"));
  ui::XmlDocument doc;
  // The relative file name resolves against the resource root set just above.
  ASSERT_TRUE(doc.LoadFromFile(L"global.xml")) << doc.GetLastErrorMessage().c_str();
  ASSERT_STREQ(L"Global", doc.GetRoot().GetName());
  const int first = GlobalResources::GetFontCount();
  GlobalResources::ApplyGlobalDocument(doc.GetRoot());
  // The shipped file declares 28 fonts, and each one must create a handle.
  EXPECT_EQ(first + 28, GlobalResources::GetFontCount());
  for (int i = first; i < first + 28; ++i)
    EXPECT_NE(nullptr, GlobalResources::GetFont(i)) << "font " << i - first;
  EXPECT_EQ(L"arial", GlobalResources::GetFontInfo(first + 12)->face);
  EXPECT_EQ(14, GlobalResources::GetFontInfo(first + 12)->size);
  EXPECT_EQ(0xFF333333u, GlobalResources::GetTextColor(L"textdefaultcolor"));
  EXPECT_EQ(0xFFA1AEBCu, GlobalResources::GetTextColor(L"textdefaultdisablecolor"));

  const std::wstring language = SourceFile(L"lang/zh_CN/gdstrings.ini");
  ui::MutiLanSupport table;
  ASSERT_TRUE(table.LoadStringTable(language));
  EXPECT_EQ(L"确 定", table.GetString(L"STRING_OK"));
  EXPECT_EQ(L"图片预览", table.GetString(L"STRID_IMAGEVIEWFORM_TITLE"));
}

TEST(GlobalResourcesTest, StartupReadsGlobalXmlAndStartsGdiplus) {
  ui_test::TempDir dir;
  ASSERT_TRUE(ui_test::WriteBytes(
      dir.File(L"global.xml"),
      "\xEF\xBB\xBF<Global><Font name=\"arial\" size=\"11\"/>"
      "<TextColor name=\"startup_color\" value=\"#ff102030\"/></Global>"));
  const int first = GlobalResources::GetFontCount();
  bool asked = false;
  // The root is passed without its trailing separator; Startup adds it back, loads global.xml from
  // there and keeps the create-control callback.
  GlobalResources::Startup(dir.path().substr(0, dir.path().size() - 1),
                           [&asked](const std::wstring&) -> ui::Control* {
                             asked = true;
                             return nullptr;
                           });
  EXPECT_EQ(dir.path(), GlobalResources::GetResourcePath());
  EXPECT_EQ(first + 1, GlobalResources::GetFontCount());
  EXPECT_EQ(0xFF102030u, GlobalResources::GetTextColor(L"startup_color"));
  ASSERT_TRUE(GlobalResources::GetCreateControlCallback());
  // Calling the stored callback reaches the lambda, so it was kept as given.
  GlobalResources::GetCreateControlCallback()(L"Custom");
  EXPECT_TRUE(asked);

  // GDI+ runs: a solid brush can be made.
  Gdiplus::SolidBrush brush{Gdiplus::Color(0xFF000000)};
  EXPECT_EQ(Gdiplus::Ok, brush.GetLastStatus());
  GlobalResources::Shutdown();
  EXPECT_EQ(0, GlobalResources::GetFontCount());
}

TEST(GlobalResourcesTest, ResourceHooksServeSkinItems) {
  // A program with its skin in an archive: items come from memory, missing ones from disk.
  ui_test::TempDir dir;
  ui_test::GdiplusScope gdiplus;
  std::map<std::wstring, std::string> archive;
  archive[L"res\\global.xml"] =
      "<Global><TextColor name=\"archive_color\" value=\"#ff010203\"/></Global>";
  archive[L"res\\form\\pic.gif"] = ui_test::MakeGif(5, 4, 2, 10);
  bool language_loaded = false;
  ui::ResourceHooks hooks;
  // The lookup normalises the requested path, so forward and doubled slashes still find the
  // backslash keys. Returning false leaves the caller to read from disk.
  hooks.read_file = [&archive](const std::wstring& path, std::string* bytes) {
    const auto it = archive.find(ui::NormalizePath(path));
    if (it == archive.end())
      return false;
    *bytes = it->second;
    return true;
  };
  hooks.load_language = [&language_loaded] { language_loaded = true; };
  GlobalResources::SetResourceHooks(hooks);

  // Startup reads global.xml through the hook and calls load_language.
  GlobalResources::Startup(L"res/", nullptr);
  EXPECT_TRUE(language_loaded);
  EXPECT_EQ(0xFF010203u, GlobalResources::GetTextColor(L"archive_color"));

  std::shared_ptr<ui::ImageInfo> picture = GlobalResources::GetImage(L"res/form//pic.gif");
  ASSERT_TRUE(picture);
  EXPECT_EQ(5, picture->width);
  EXPECT_EQ(2, picture->GetFrameCount());
  // The cache key is the normalised path, so the backslash spelling finds the same record.
  EXPECT_EQ(picture.get(), GlobalResources::FindCachedImage(L"res\\form\\pic.gif").get());

  // Not in the archive: the loose file.
  ASSERT_TRUE(ui_test::WriteBytes(dir.File(L"loose.gif"), ui_test::MakeGif(7, 1, 1, 0)));
  std::shared_ptr<ui::ImageInfo> loose = GlobalResources::GetImage(dir.File(L"loose.gif"));
  ASSERT_TRUE(loose);
  EXPECT_EQ(7, loose->width);
  ui::XmlDocument doc;
  // A file found in neither place fails with the plain open error.
  EXPECT_FALSE(doc.LoadFromFile(L"form\\missing.xml"));
  EXPECT_EQ(L"Error opening file", doc.GetLastErrorMessage());

  // Empty hooks are restored before shutdown so later tests read from disk again.
  GlobalResources::SetResourceHooks(ui::ResourceHooks());
  GlobalResources::Shutdown();
}

}  // namespace
