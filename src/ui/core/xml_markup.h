#ifndef UI_CORE_XML_MARKUP_H_
#define UI_CORE_XML_MARKUP_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ui {

class XmlDocument;

// A cheap handle to one element of a parsed document. Valid only while the document keeps the
// content it was taken from. The attribute table is built on first use.
class XmlNode {
 public:
  static constexpr int kMaxAttributes = 64;
  // GetAttributeValue copies at most this many characters.
  static constexpr size_t kMaxAttributeValueChars = 499;

  XmlNode() = default;
  XmlNode(const XmlDocument* document, uint32_t element);

  bool IsValid() const { return document_ != nullptr; }
  const wchar_t* GetName() const;
  // Text content of the element (empty for an empty element).
  const wchar_t* GetValue() const;
  // (Not GetFirstChild/GetNextSibling: windowsx.h defines macros of those names.)
  XmlNode GetParent() const;
  XmlNode GetFirstChildNode() const;
  XmlNode GetNextSiblingNode() const;
  bool HasChildren() const;
  bool HasAttributes() const { return GetAttributeCount() > 0; }

  int GetAttributeCount() const;
  // An empty text for an index outside 0 .. count - 1.
  const wchar_t* GetAttributeName(int index) const;
  const wchar_t* GetAttributeValue(int index) const;
  // Copies the value of the first attribute named exactly |name| into |buffer| (|buffer_chars|
  // characters including the terminating zero, never more than 499 characters of value).
  bool GetAttributeValue(const wchar_t* name, wchar_t* buffer, size_t buffer_chars) const;
  bool GetAttributeValue(const wchar_t* name, std::wstring& value) const;

 private:
  void MapAttributes() const;

  const XmlDocument* document_ = nullptr;
  uint32_t element_ = 0;
  mutable int attribute_count_ = 0;
  mutable bool mapped_ = false;
  mutable uint32_t attributes_[kMaxAttributes][2] = {};  // name offset, value offset
};

// In-place parser of the XML subset that skin files use: elements, double-quoted attributes,
// the five named entities, and skipped comments and declarations. The whole text is kept in one
// UTF-16 buffer that parsing cuts up with zeros; elements are offsets into it.
class XmlDocument {
 public:
  // Files above this size are refused.
  static constexpr uint64_t kMaxFileSize = 4ull * 1024 * 1024;
  // Elements nested deeper than this are refused instead of exhausting the stack.
  static constexpr int kMaxNestingDepth = 256;

  XmlDocument() = default;
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  bool Load(const wchar_t* text);
  // A relative path is taken under the resource root.
  bool LoadFromFile(const std::wstring& path);
  // Parses UTF-8 bytes (an optional byte-order mark is skipped) as if read from a file.
  bool LoadFromUtf8(const char* data, size_t size);
  void Release();

  // The first element of the text; invalid when there is none.
  XmlNode GetRoot() const;

  const std::wstring& GetLastErrorMessage() const { return error_message_; }
  const std::wstring& GetLastErrorLocation() const { return error_location_; }

 private:
  friend class XmlNode;

  struct Element {
    uint32_t start = 0;         // offset of the name
    uint32_t first_child = 0;   // element index, 0 = none
    uint32_t next_sibling = 0;  // element index, 0 = none
    uint32_t parent = 0;        // element index, 0 for the root
    uint32_t data = 0;          // offset of the content, or of the "/" of an empty element
  };

  bool Parse();
  // How the parse of one element ended: go on with its next sibling, stop because the
  // document ended where that is allowed, or stop on an error (already recorded).
  enum class ParseStep { kNextSibling, kDocumentEnd, kFailed };
  bool ParseElements(size_t& pos, uint32_t parent, int depth);
  void SkipDeclaration(size_t& pos) const;
  uint32_t AppendElement(size_t pos, uint32_t parent, uint32_t* previous);
  ParseStep ParseElement(size_t& pos, uint32_t index, uint32_t parent, int depth);
  ParseStep ParseClosingTag(size_t& pos, size_t name_start, size_t name_length);
  ParseStep Failed(const wchar_t* message, size_t pos);
  bool ParseAttributes(size_t& pos);
  // Copies up to |end_char| decoding entities in place; returns the end of the written text.
  size_t ParseData(size_t& pos, wchar_t end_char);
  void SkipWhitespace(size_t& pos) const;
  void SkipIdentifier(size_t& pos) const;
  bool Fail(const wchar_t* message, size_t pos);
  bool FailFile(const wchar_t* message);

  wchar_t At(size_t pos) const { return text_[pos]; }

  std::vector<wchar_t> text_;     // zero-terminated
  std::vector<Element> elements_;  // element 0 is reserved
  std::wstring error_message_;
  std::wstring error_location_;
};

}  // namespace ui

#endif  // UI_CORE_XML_MARKUP_H_
