/*
 * Tests the XML parser: text is loaded with XmlDocument::Load or LoadFromFile, and the resulting
 * tree is then walked through XmlNode accessors for names, values, attributes, parents and
 * siblings. A table-driven suite checks that each malformed input fails with a fixed message and
 * the unparsed tail of the text, and leaves no valid root. The other tests fix the tree shape,
 * entity decoding, the attribute count and value-length caps, the nesting limit, the file-size
 * limit, the byte order mark and relative paths under the global resource path. Several tests
 * reuse one XmlDocument, and each Load replaces the tree the previous one built.
 */
#include "ui/core/xml_markup.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/core/global_resources.h"
#include "ui_test_util.h"

namespace {

using ui::XmlDocument;
using ui::XmlNode;

// One malformed input, the message GetLastErrorMessage must return, and the text left unparsed
// where parsing stopped.
struct ErrorCase {
  const wchar_t* text;
  const wchar_t* message;
  const wchar_t* location;  // null: not checked
};

class XmlErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(XmlErrorTest, FailsWithItsMessage) {
  const ErrorCase& c = GetParam();
  XmlDocument doc;
  EXPECT_FALSE(doc.Load(c.text));
  EXPECT_EQ(c.message, doc.GetLastErrorMessage());
  if (c.location) {
    EXPECT_EQ(c.location, doc.GetLastErrorLocation());
  }
  // The root is invalid after a failed load even when a prefix parsed as elements, as in
  // "<a><b></c></a>".
  EXPECT_FALSE(doc.GetRoot().IsValid());
}

// The location is the tail of the input from the offending character: empty when the text ran out
// (e.g. "<a" ends inside the name), ">" after the valueless attribute y, and for a wrong closing
// tag the part after "</", so "</c></a>" reports "c></a>". Single-quoted values are refused. A
// self-closing child under two unclosed parents fails, although RootVariants shows that a lone
// root may lack its end tag.
INSTANTIATE_TEST_SUITE_P(
    Table, XmlErrorTest,
    testing::Values(
        ErrorCase{L"text<a/>", L"Expected start tag", L"text<a/>"},
        ErrorCase{L"<a", L"Error parsing element name", L""},
        ErrorCase{L"<a x=\"1\" y>", L"Error while parsing attributes", L">"},
        ErrorCase{L"<a x='1'/>", L"Expected attribute value", L"'1'/>"},
        ErrorCase{L"<a x=\"1/>", L"Error while parsing attribute string", L""},
        ErrorCase{L"<a x=\"1\"/ >", L"Expected start-tag closing", L"/ >"},
        ErrorCase{L"<a/b>", L"Expected start-tag closing", L"/b>"},
        ErrorCase{L"<a><b></c></a>", L"Unmatched closing tag", L"c></a>"},
        ErrorCase{L"<a><b></b  x></a>", L"Unmatched closing tag", L"x></a>"},
        ErrorCase{L"<a><b><c>text", L"Expected end-tag start", L""},
        ErrorCase{L"<a><b><c/>", L"Expected start tag", L""}));

TEST(XmlMarkupTest, EmptyElementWithoutBlankIsEmpty) {
  XmlDocument doc;
  ASSERT_TRUE(doc.Load(L"<Window><Control/><Label text=\"x\"/></Window>"));
  XmlNode root = doc.GetRoot();
  EXPECT_STREQ(L"Window", root.GetName());
  XmlNode control = root.GetFirstChildNode();
  EXPECT_STREQ(L"Control", control.GetName());
  EXPECT_FALSE(control.HasChildren());
  EXPECT_EQ(0, control.GetAttributeCount());
  XmlNode label = control.GetNextSiblingNode();
  ASSERT_TRUE(label.IsValid());
  EXPECT_STREQ(L"Label", label.GetName());
  // Asking past the last sibling yields an invalid node rather than failing.
  EXPECT_FALSE(label.GetNextSiblingNode().IsValid());
}

// The declaration and the comments produce no nodes, so b's next sibling is c; text placed before
// a's children becomes a's value.
TEST(XmlMarkupTest, TreeStructureAndValues) {
  XmlDocument doc;
  ASSERT_TRUE(doc.Load(L"<?xml version=\"1.0\"?>\n<!-- head -->\n<a k=\"v\">hello<b/>"
                       L"<!-- between --><c>inner</c></a>"));
  XmlNode a = doc.GetRoot();
  EXPECT_STREQ(L"a", a.GetName());
  EXPECT_STREQ(L"hello", a.GetValue());
  XmlNode b = a.GetFirstChildNode();
  EXPECT_STREQ(L"b", b.GetName());
  XmlNode c = b.GetNextSiblingNode();
  EXPECT_STREQ(L"c", c.GetName());
  EXPECT_STREQ(L"inner", c.GetValue());
  EXPECT_STREQ(L"a", c.GetParent().GetName());
  EXPECT_STREQ(L"k", a.GetAttributeName(0));
  EXPECT_STREQ(L"v", a.GetAttributeValue(0));
}

// Only the five named entities are decoded; a numeric reference (&#65;) and an entity without its
// semicolon (&amp b) stay literal, and runs of blanks are kept. Index 5 (one past the last) and -1
// both give an empty string.
TEST(XmlMarkupTest, EntitiesDecodedNumericReferencesKept) {
  XmlDocument doc;
  ASSERT_TRUE(doc.Load(L"<a v=\"&lt;b&gt;\" w=\"&amp;&quot;&apos;\" n=\"&#65;x\" "
                       L"t=\"a &amp b\" z=\"two  blanks\"/>"));
  XmlNode a = doc.GetRoot();
  ASSERT_EQ(5, a.GetAttributeCount());
  EXPECT_STREQ(L"<b>", a.GetAttributeValue(0));
  EXPECT_STREQ(L"&\"'", a.GetAttributeValue(1));
  EXPECT_STREQ(L"&#65;x", a.GetAttributeValue(2));
  EXPECT_STREQ(L"a &amp b", a.GetAttributeValue(3));
  EXPECT_STREQ(L"two  blanks", a.GetAttributeValue(4));
  EXPECT_STREQ(L"z", a.GetAttributeName(4));
  EXPECT_STREQ(L"", a.GetAttributeName(5));
  EXPECT_STREQ(L"", a.GetAttributeValue(-1));
}

// 70 attributes parse without error, but only k0..k63 are kept, so looking up k64 by name fails
// too.
TEST(XmlMarkupTest, OnlySixtyFourAttributesVisible) {
  std::wstring text = L"<a";
  for (int i = 0; i < 70; ++i)
    text += L" k" + std::to_wstring(i) + L"=\"" + std::to_wstring(i) + L"\"";
  text += L"/>";
  XmlDocument doc;
  ASSERT_TRUE(doc.Load(text.c_str()));
  XmlNode a = doc.GetRoot();
  EXPECT_EQ(64, a.GetAttributeCount());
  EXPECT_STREQ(L"k63", a.GetAttributeName(63));
  EXPECT_STREQ(L"63", a.GetAttributeValue(63));
  std::wstring value;
  EXPECT_TRUE(a.GetAttributeValue(L"k0", value));
  EXPECT_FALSE(a.GetAttributeValue(L"k64", value));
}

// Lookup by name is case-sensitive and returns the first of duplicate names.
TEST(XmlMarkupTest, AttributeLookupIsExactAndCopyRespectsBuffer) {
  XmlDocument doc;
  ASSERT_TRUE(doc.Load(L"<a Name=\"upper\" name=\"first\" name=\"second\" long=\"abcdefghij\"/>"));
  XmlNode a = doc.GetRoot();
  std::wstring value;
  ASSERT_TRUE(a.GetAttributeValue(L"name", value));
  EXPECT_EQ(L"first", value);
  EXPECT_FALSE(a.GetAttributeValue(L"NAME", value));

  wchar_t small[5];
  wmemset(small, L'#', 5);
  // The size counts the terminator: size 4 yields three characters plus the terminator, and
  // small[4] stays untouched.
  ASSERT_TRUE(a.GetAttributeValue(L"long", small, 4));
  EXPECT_STREQ(L"abc", small);
  EXPECT_EQ(L'#', small[4]);  // nothing written past the given size

  std::wstring huge = L"<a v=\"" + std::wstring(600, L'x') + L"\"/>";
  ASSERT_TRUE(doc.Load(huge.c_str()));
  ASSERT_TRUE(doc.GetRoot().GetAttributeValue(L"v", value));
  // A 600-character value is read back cut to kMaxAttributeValueChars characters, and the load
  // still succeeds.
  EXPECT_EQ(XmlNode::kMaxAttributeValueChars, value.size());
}

TEST(XmlMarkupTest, RootVariants) {
  XmlDocument doc;
  // The closing tag of the root may be missing at the end of the text.
  ASSERT_TRUE(doc.Load(L"<root x=\"1\"><child/>"));
  EXPECT_STREQ(L"root", doc.GetRoot().GetName());
  EXPECT_STREQ(L"child", doc.GetRoot().GetFirstChildNode().GetName());
  ASSERT_TRUE(doc.Load(L"<root>text"));
  EXPECT_STREQ(L"root", doc.GetRoot().GetName());
  EXPECT_STREQ(L"text", doc.GetRoot().GetValue());
  // A second element after the root is its sibling.
  ASSERT_TRUE(doc.Load(L"<one/><two/>"));
  EXPECT_STREQ(L"two", doc.GetRoot().GetNextSiblingNode().GetName());
  // A comment alone loads, without a root.
  ASSERT_TRUE(doc.Load(L"<!-- nothing here -->"));
  EXPECT_FALSE(doc.GetRoot().IsValid());
  // An invalid node reports 0 attributes instead of failing.
  EXPECT_EQ(0, doc.GetRoot().GetAttributeCount());
  // A comment without its end swallows the rest.
  ASSERT_TRUE(doc.Load(L"<a/><!-- open <b/>"));
  // The comment never closes, so "<b/>" is read as part of it and the root has no sibling.
  EXPECT_FALSE(doc.GetRoot().GetNextSiblingNode().IsValid());
}

// The depth limit lies somewhere between 100 and 5000 levels; the test fixes only those two
// points.
TEST(XmlMarkupTest, DeepNestingRefused) {
  std::wstring text;
  for (int i = 0; i < 5000; ++i)
    text += L"<a>";
  XmlDocument doc;
  EXPECT_FALSE(doc.Load(text.c_str()));
  EXPECT_EQ(L"Elements nested too deeply", doc.GetLastErrorMessage());

  std::wstring fine;
  for (int i = 0; i < 100; ++i)
    fine += L"<a>";
  for (int i = 0; i < 100; ++i)
    fine += L"</a>";
  EXPECT_TRUE(doc.Load(fine.c_str()));
}

// dir_.File(name) builds a path inside the test's temporary directory.
class XmlFileTest : public testing::Test {
 protected:
  ui_test::TempDir dir_;
};

// The same UTF-8 body is written with and without the EF BB BF mark; both files must give
// identical trees, with the non-ASCII value returned as wide characters.
TEST_F(XmlFileTest, ByteOrderMarkSkipped) {
  const std::string body = ui_test::Utf8(L"<Window title=\"中文\"><Control/></Window>");
  ASSERT_TRUE(ui_test::WriteBytes(dir_.File(L"bom.xml"), "\xEF\xBB\xBF" + body));
  ASSERT_TRUE(ui_test::WriteBytes(dir_.File(L"plain.xml"), body));
  for (const wchar_t* name : {L"bom.xml", L"plain.xml"}) {
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadFromFile(dir_.File(name))) << doc.GetLastErrorMessage().c_str();
    EXPECT_STREQ(L"Window", doc.GetRoot().GetName());
    EXPECT_STREQ(L"中文", doc.GetRoot().GetAttributeValue(0));
  }
}

TEST_F(XmlFileTest, FileErrors) {
  XmlDocument doc;
  // A missing file leaves an empty location; a zero-byte file gets its own message instead of
  // being parsed as empty text.
  EXPECT_FALSE(doc.LoadFromFile(dir_.File(L"missing.xml")));
  EXPECT_EQ(L"Error opening file", doc.GetLastErrorMessage());
  EXPECT_EQ(L"", doc.GetLastErrorLocation());

  ASSERT_TRUE(ui_test::WriteBytes(dir_.File(L"empty.xml"), ""));
  EXPECT_FALSE(doc.LoadFromFile(dir_.File(L"empty.xml")));
  EXPECT_EQ(L"File is empty", doc.GetLastErrorMessage());
}

TEST_F(XmlFileTest, FourMebibyteBoundary) {
  // A root element padded with blanks to an exact size.
  auto make = [](size_t size) {
    std::string text = "<a>";
    // make(n) yields exactly n bytes: 3 for "<a>", 4 for "</a>" and n - 7 blanks.
    text.append(size - 3 - 4, ' ');
    text += "</a>";
    return text;
  };
  const size_t limit = 4u * 1024 * 1024;
  ASSERT_TRUE(ui_test::WriteBytes(dir_.File(L"limit.xml"), make(limit)));
  ASSERT_TRUE(ui_test::WriteBytes(dir_.File(L"over.xml"), make(limit + 1)));
  XmlDocument doc;
  // 4194304 bytes load and 4194305 fail, so the limit includes the size itself.
  EXPECT_TRUE(doc.LoadFromFile(dir_.File(L"limit.xml")));
  EXPECT_STREQ(L"a", doc.GetRoot().GetName());
  EXPECT_FALSE(doc.LoadFromFile(dir_.File(L"over.xml")));
  EXPECT_EQ(L"File too large", doc.GetLastErrorMessage());
}

TEST_F(XmlFileTest, SizeAboveFourGibibytesIsTooLarge) {
  // A sparse file of 4 GiB + 16 bytes: its low 32 bits of size alone would read as 16 bytes.
  const std::wstring path = dir_.File(L"huge.xml");
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  DWORD written = 0;
  ::WriteFile(file, "<a/>", 4, &written, nullptr);
  LARGE_INTEGER size;
  size.QuadPart = (1ll << 32) + 16;
  const bool sized = ::SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
  ::CloseHandle(file);
  if (!sized)
    GTEST_SKIP() << "no room for a sparse 4 GiB file here";
  XmlDocument doc;
  EXPECT_FALSE(doc.LoadFromFile(path));
  EXPECT_EQ(L"File too large", doc.GetLastErrorMessage());
}

TEST_F(XmlFileTest, RelativePathUnderResourceRoot) {
  // The resource path is process-wide, so it is saved here and restored at the end for the other
  // tests.
  const std::wstring saved = ui::GlobalResources::GetResourcePath();
  ASSERT_TRUE(ui_test::WriteBytes(dir_.File(L"skin.xml"), "<Window/>"));
  ui::GlobalResources::SetResourcePath(dir_.path());
  XmlDocument doc;
  EXPECT_TRUE(doc.LoadFromFile(L"skin.xml"));
  EXPECT_STREQ(L"Window", doc.GetRoot().GetName());
  ui::GlobalResources::SetResourcePath(saved);
}

}  // namespace
