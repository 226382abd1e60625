/*
 * Parses a skin's XML text in place and serves read-only handles onto the result. XmlDocument
 * takes the text as a wide string, as UTF-8 bytes or from a file, trying the resource read hook
 * before the disk, and copies it into one UTF-16 buffer. A recursive descent then writes zeros and
 * spaces into that buffer so that each name, attribute name, attribute value and text content
 * becomes its own zero-terminated string, while the element table records only offsets and index
 * links. XmlNode reads those offsets and finds attributes by a lazy scan of the cut buffer. Every
 * load frees the previous content, so nodes taken before it point into freed storage.
 */
#include "ui/core/xml_markup.h"

#include <windows.h>
#include <shlwapi.h>

#include <cwchar>
#include <cwctype>

#include "ui/core/global_resources.h"
#include "base/win/scoped_handle.h"

namespace ui {

namespace {

// Fail keeps at most this many characters of a message, and at most the next count of characters
// of text from the failing position.
constexpr size_t kMaxErrorMessageChars = 99;
constexpr size_t kMaxErrorLocationChars = 49;

// Every control character up to the space counts as whitespace; zero is excluded so skipping
// always stops at the buffer's terminator and at the zeros the parser writes.
bool IsWhitespace(wchar_t ch) {
  return ch > 0 && ch <= 32;
}

// Only letters, digits, "_" and ":", so "<a-b>" reads the name "a" and then fails in
// ParseAttributes, because after "b" there is no "=".
bool IsIdentifierChar(wchar_t ch) {
  return std::iswalnum(ch) || ch == L'_' || ch == L':';
}

struct Entity {
  const wchar_t* name;  // between "&" and ";"
  size_t length;
  wchar_t value;
};

// Each length must equal its name's character count: ParseData compares that many characters and
// then expects ";" right after them.
constexpr Entity kEntities[] = {
    {L"amp", 3, L'&'}, {L"lt", 2, L'<'}, {L"gt", 2, L'>'}, {L"quot", 4, L'"'}, {L"apos", 4, L'\''},
};

// Returned for invalid nodes and bad indexes, so callers always get a readable zero-terminated
// string.
const wchar_t kEmptyText[] = L"";

}  // namespace

// ---------------------------------------------------------------------------------------------
// XmlNode

XmlNode::XmlNode(const XmlDocument* document, uint32_t element)
    : document_(element != 0 ? document : nullptr), element_(element) {}

const wchar_t* XmlNode::GetName() const {
  if (!IsValid())
    return kEmptyText;
  return &document_->text_[document_->elements_[element_].start];
}

const wchar_t* XmlNode::GetValue() const {
  if (!IsValid())
    return kEmptyText;
  // With content, data is just past ">" and the text runs to the zero written over the next "<",
  // so with children only the text before the first child is returned; for "/>" data is the zeroed
  // "/", giving an empty string.
  return &document_->text_[document_->elements_[element_].data];
}

XmlNode XmlNode::GetParent() const {
  if (!IsValid())
    return XmlNode();
  // Index 0 marks a missing link and the constructor turns it into an invalid node, so the root's
  // parent, a leaf's first child and a last sibling all come back invalid.
  return XmlNode(document_, document_->elements_[element_].parent);
}

XmlNode XmlNode::GetFirstChildNode() const {
  if (!IsValid())
    return XmlNode();
  return XmlNode(document_, document_->elements_[element_].first_child);
}

XmlNode XmlNode::GetNextSiblingNode() const {
  if (!IsValid())
    return XmlNode();
  return XmlNode(document_, document_->elements_[element_].next_sibling);
}

bool XmlNode::HasChildren() const {
  return IsValid() && document_->elements_[element_].first_child != 0;
}

int XmlNode::GetAttributeCount() const {
  if (!IsValid())
    return 0;
  // The scan runs on the first call only; mapped_ then keeps the table for later calls on this
  // same object.
  MapAttributes();
  return attribute_count_;
}

const wchar_t* XmlNode::GetAttributeName(int index) const {
  if (index < 0 || index >= GetAttributeCount())
    return kEmptyText;
  return &document_->text_[attributes_[index][0]];
}

const wchar_t* XmlNode::GetAttributeValue(int index) const {
  if (index < 0 || index >= GetAttributeCount())
    return kEmptyText;
  return &document_->text_[attributes_[index][1]];
}

bool XmlNode::GetAttributeValue(const wchar_t* name, wchar_t* buffer, size_t buffer_chars) const {
  if (!IsValid() || !name || !buffer || buffer_chars == 0)
    return false;
  const int count = GetAttributeCount();
  for (int i = 0; i < count; ++i) {
    if (std::wcscmp(GetAttributeName(i), name) != 0)
      continue;
    const wchar_t* value = GetAttributeValue(i);
    // The limit is the smaller of the room before the terminator and the cap; with buffer_chars 10
    // at most 9 characters are copied and the zero lands in buffer[9].
    size_t limit = buffer_chars - 1;
    if (limit > kMaxAttributeValueChars)
      limit = kMaxAttributeValueChars;
    size_t n = 0;
    while (n < limit && value[n] != L'\0') {
      buffer[n] = value[n];
      ++n;
    }
    buffer[n] = L'\0';
    // True on a match even when the value was cut short.
    return true;
  }
  return false;
}

bool XmlNode::GetAttributeValue(const wchar_t* name, std::wstring& value) const {
  // Room for the cap plus the terminator, so a longer value comes back cut to its first 499
  // characters.
  wchar_t buffer[kMaxAttributeValueChars + 1];
  if (!GetAttributeValue(name, buffer, kMaxAttributeValueChars + 1))
    return false;
  value = buffer;
  return true;
}

// After parsing, each attribute appears as its zero-terminated name, whitespace (the "=" became a
// space), the kept opening quote and the zero-terminated value, with leftovers turned into spaces;
// the scan walks that pattern up to the data offset and ignores attributes past the 64th.
void XmlNode::MapAttributes() const {
  if (mapped_)
    return;
  mapped_ = true;
  attribute_count_ = 0;
  const std::vector<wchar_t>& text = document_->text_;
  const XmlDocument::Element& element = document_->elements_[element_];
  // Starts just past the zero that ends the element name; for "<a>" this is already data, so no
  // attribute is found.
  size_t pos = element.start + std::wcslen(&text[element.start]) + 1;
  const size_t end = element.data;
  while (pos < end && attribute_count_ < kMaxAttributes) {
    while (pos < end && IsWhitespace(text[pos]))
      ++pos;
    if (pos >= end || text[pos] == L'\0')
      break;
    const size_t name = pos;
    pos += std::wcslen(&text[pos]) + 1;
    while (pos < end && IsWhitespace(text[pos]))
      ++pos;
    // A run not followed by a quote is not an attribute name, such as the ">" left before the
    // content of an element with attributes, and ends the scan.
    if (pos >= end || text[pos] != L'"')
      break;
    ++pos;
    attributes_[attribute_count_][0] = static_cast<uint32_t>(name);
    attributes_[attribute_count_][1] = static_cast<uint32_t>(pos);
    ++attribute_count_;
    pos += std::wcslen(&text[pos]) + 1;
  }
}

// ---------------------------------------------------------------------------------------------
// XmlDocument

bool XmlDocument::Load(const wchar_t* text) {
  // Earlier content is freed first, so nodes taken from it must not be used afterwards.
  Release();
  if (!text)
    text = kEmptyText;
  const size_t length = std::wcslen(text);
  // The terminator is copied too; every parse step relies on a zero at the end of the buffer.
  text_.assign(text, text + length + 1);
  // Release frees only the buffer and elements, so the message and location set by Fail remain
  // readable after a failed load.
  if (!Parse()) {
    Release();
    return false;
  }
  return true;
}

bool XmlDocument::LoadFromFile(const std::wstring& path) {
  Release();
  error_message_.clear();
  error_location_.clear();
  std::wstring full_path = path;
  if (::PathIsRelativeW(path.c_str()))
    full_path = GlobalResources::GetResourcePath() + path;

  std::string item;
  const ResourceHooks& hooks = GlobalResources::GetResourceHooks();
  // Only when no hook is set or the hook returns false is the file opened from disk.
  if (hooks.read_file && hooks.read_file(full_path, &item)) {
    if (item.empty())
      return FailFile(L"File is empty");
    if (item.size() > kMaxFileSize)
      return FailFile(L"File too large");
    return LoadFromUtf8(item.data(), item.size());
  }

  velt::ScopedHandle file(::CreateFileW(full_path.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid())
    return FailFile(L"Error opening file");
  LARGE_INTEGER size = {};
  if (!::GetFileSizeEx(file.Get(), &size))
    return FailFile(L"Could not read file");
  if (size.QuadPart == 0)
    return FailFile(L"File is empty");
  if (static_cast<uint64_t>(size.QuadPart) > kMaxFileSize)
    return FailFile(L"File too large");
  // The cast keeps every bit because sizes above kMaxFileSize were refused just above.
  const DWORD bytes = static_cast<DWORD>(size.QuadPart);
  std::vector<char> data(bytes);
  DWORD read = 0;
  // A short read counts as a failure as well.
  if (!::ReadFile(file.Get(), data.data(), bytes, &read, nullptr) || read != bytes)
    return FailFile(L"Could not read file");
  file.Reset();
  return LoadFromUtf8(data.data(), data.size());
}

bool XmlDocument::LoadFromUtf8(const char* data, size_t size) {
  Release();
  // A leading byte-order mark is dropped; a three-byte input holding only the mark leaves size 0.
  if (size > 2 && static_cast<unsigned char>(data[0]) == 0xEF &&
      static_cast<unsigned char>(data[1]) == 0xBB && static_cast<unsigned char>(data[2]) == 0xBF) {
    data += 3;
    size -= 3;
  }
  const int length = static_cast<int>(size);
  int chars = 0;
  // This first call only measures; without MB_ERR_INVALID_CHARS, malformed bytes do not fail the
  // conversion.
  if (length > 0)
    chars = ::MultiByteToWideChar(CP_UTF8, 0, data, length, nullptr, 0);
  // One extra element holds the terminator; when the input is empty or the conversion yields
  // nothing, the buffer is just that zero and parses as a document without elements.
  text_.assign(static_cast<size_t>(chars > 0 ? chars : 0) + 1, L'\0');
  if (chars > 0)
    ::MultiByteToWideChar(CP_UTF8, 0, data, length, text_.data(), chars);
  if (!Parse()) {
    Release();
    return false;
  }
  return true;
}

void XmlDocument::Release() {
  // Swapping with empty vectors frees the storage, which clear() would keep.
  std::vector<wchar_t>().swap(text_);
  std::vector<Element>().swap(elements_);
}

XmlNode XmlDocument::GetRoot() const {
  // Slot 0 is reserved, so fewer than two entries means no element; element 1 is the first one
  // parsed, after any leading comments or declarations.
  if (elements_.size() < 2)
    return XmlNode();
  return XmlNode(this, 1);
}

bool XmlDocument::Parse() {
  elements_.clear();
  // Index 0 stands for "none" in every link, so real elements start at 1.
  elements_.emplace_back();  // element 0 is reserved
  error_message_.clear();
  error_location_.clear();
  size_t pos = 0;
  return ParseElements(pos, 0, 0);
}

// Parses the siblings under parent until a "</", which is left for the caller, or the end of the
// text; the end is accepted only at the top level and directly under element 1.
bool XmlDocument::ParseElements(size_t& pos, uint32_t parent, int depth) {
  if (depth > kMaxNestingDepth)
    return Fail(L"Elements nested too deeply", pos);
  uint32_t previous = 0;
  for (;;) {
    SkipWhitespace(pos);
    if (At(pos) == L'\0') {
      if (parent <= 1)
        return true;
      return Fail(L"Expected start tag", pos);
    }
    // Only whitespace may separate siblings, so "<a><b/>x</a>" fails here at the "x".
    if (At(pos) != L'<')
      return Fail(L"Expected start tag", pos);
    if (At(pos + 1) == L'/')
      return true;  // the caller checks its closing tag
    // The zero over "<" ends the parent's text content at its first child; the tag name starts
    // after it.
    text_[pos++] = L'\0';  // ends the text content before this tag
    SkipWhitespace(pos);
    if (At(pos) == L'!' || At(pos) == L'?') {
      SkipDeclaration(pos);
      continue;
    }
    const uint32_t index = AppendElement(pos, parent, &previous);
    const ParseStep step = ParseElement(pos, index, parent, depth);
    // kNextSibling goes on with the loop, kDocumentEnd ends the run successfully, and kFailed
    // returns false with the error already set.
    if (step != ParseStep::kNextSibling)
      return step == ParseStep::kDocumentEnd;
  }
}

// Comments ("<!-- ... -->") and declarations ("<? ... ?>") are skipped whole.
void XmlDocument::SkipDeclaration(size_t& pos) const {
  // "<!" skips to "->", the end of "-->", and "<?" skips to "?>"; with no such end pos stops at
  // the terminator.
  const wchar_t first = At(pos) == L'!' ? L'-' : L'?';
  ++pos;
  while (At(pos) != L'\0' && !(At(pos) == first && At(pos + 1) == L'>'))
    ++pos;
  if (At(pos) != L'\0')
    pos += 2;
}

// A new element starting at |pos|, linked into its level after |*previous|.
uint32_t XmlDocument::AppendElement(size_t pos, uint32_t parent, uint32_t* previous) {
  const uint32_t index = static_cast<uint32_t>(elements_.size());
  Element element;
  element.start = static_cast<uint32_t>(pos);
  element.parent = parent;
  elements_.push_back(element);
  // The first element of a level hooks to its parent as first_child (top-level ones have no parent
  // and only chain as siblings); later ones chain from the previous.
  if (*previous != 0)
    elements_[*previous].next_sibling = index;
  else if (parent != 0)
    elements_[parent].first_child = index;
  *previous = index;
  return index;
}

// The element |index| from its name on: attributes, then "/>" or its content and closing tag.
XmlDocument::ParseStep XmlDocument::ParseElement(size_t& pos, uint32_t index, uint32_t parent,
                                                 int depth) {
  const size_t start = elements_[index].start;
  SkipIdentifier(pos);
  const size_t name_length = pos - start;
  if (At(pos) == L'\0')
    return Failed(L"Error parsing element name", pos);
  if (!ParseAttributes(pos))
    return ParseStep::kFailed;
  SkipWhitespace(pos);
  // For "/>" data points at the "/" being zeroed, giving an empty value, and no closing tag is
  // read.
  if (At(pos) == L'/' && At(pos + 1) == L'>') {
    elements_[index].data = static_cast<uint32_t>(pos);
    text_[pos] = L'\0';
    pos += 2;
    // With attributes this repeats the zero ParseAttributes wrote after the name; with none it
    // falls on the "/" itself.
    text_[start + name_length] = L'\0';
    return ParseStep::kNextSibling;
  }
  if (At(pos) != L'>')
    return Failed(L"Expected start-tag closing", pos);
  ++pos;
  elements_[index].data = static_cast<uint32_t>(pos);
  text_[start + name_length] = L'\0';  // the name ends at the ">"
  const size_t content_end = ParseData(pos, L'<');
  // End of text inside an open element is accepted only when its parent is the top level or
  // element 1; deeper it fails.
  if (At(pos) == L'\0') {
    if (parent <= 1)
      return ParseStep::kDocumentEnd;
    return Failed(L"Expected end-tag start", pos);
  }
  bool had_children = false;
  // had_children stays false for text-only content, and only then is the decoded text cut at
  // content_end; with children, the zero over the first child's "<" already ends it.
  if (At(pos + 1) != L'/') {
    had_children = true;
    if (!ParseElements(pos, index, depth + 1))
      return ParseStep::kFailed;
  }
  if (At(pos) == L'<' && At(pos + 1) == L'/') {
    if (!had_children)
      text_[content_end] = L'\0';
    return ParseClosingTag(pos, start, name_length);
  }
  // The children's run stopped at the end of the text, which it accepted, so this element needs no
  // closing tag.
  return ParseStep::kNextSibling;
}

// "</name>" of the element whose name starts at |name_start|; |pos| is at the "<".
XmlDocument::ParseStep XmlDocument::ParseClosingTag(size_t& pos, size_t name_start,
                                                    size_t name_length) {
  text_[pos] = L'\0';
  pos += 2;
  SkipWhitespace(pos);
  // Compares only name_length characters: for the name "ab", "</abc>" passes here and fails at the
  // ">" check below on the "c".
  if (std::wcsncmp(&text_[pos], &text_[name_start], name_length) != 0)
    return Failed(L"Unmatched closing tag", pos);
  pos += name_length;
  SkipWhitespace(pos);
  if (At(pos) != L'>')
    return Failed(L"Unmatched closing tag", pos);
  ++pos;
  return ParseStep::kNextSibling;
}

XmlDocument::ParseStep XmlDocument::Failed(const wchar_t* message, size_t pos) {
  Fail(message, pos);
  return ParseStep::kFailed;
}

// Leaves the layout MapAttributes reads; an attribute without "=" or with an unquoted or
// single-quoted value fails.
bool XmlDocument::ParseAttributes(size_t& pos) {
  // "/" is left alone so that "<Control/>" stays an empty element.
  if (At(pos) == L'>' || At(pos) == L'/')
    return true;
  text_[pos++] = L'\0';  // ends the element name
  SkipWhitespace(pos);
  while (At(pos) != L'\0' && At(pos) != L'>' && At(pos) != L'/') {
    SkipIdentifier(pos);
    const size_t name_end = pos;
    SkipWhitespace(pos);
    if (At(pos) != L'=')
      return Fail(L"Error while parsing attributes", pos);
    // The space goes first, so when the name ends right at the "=" (name_end equals pos) the zero
    // written next wins.
    text_[pos] = L' ';
    text_[name_end] = L'\0';
    ++pos;
    SkipWhitespace(pos);
    if (At(pos) != L'"')
      return Fail(L"Expected attribute value", pos);
    ++pos;
    const size_t value_end = ParseData(pos, L'"');
    if (At(pos) == L'\0')
      return Fail(L"Error while parsing attribute string", pos);
    // When entities shrank the value, the zero lands inside the spaced padding and the closing
    // quote becomes a space; otherwise the zero replaces the quote, so no quote is left to look
    // like the start of a value.
    const bool shorter = value_end < pos;
    text_[value_end] = L'\0';
    if (shorter)
      text_[pos] = L' ';
    ++pos;
    SkipWhitespace(pos);
  }
  return true;
}

// From "a&amp;b<" it writes "a&b" into the first three slots, stops at "<" seven characters in,
// turns the four slots between into spaces and returns the offset after "b"; an unknown entity or
// an "&" without ";" is copied unchanged.
size_t XmlDocument::ParseData(size_t& pos, wchar_t end_char) {
  size_t out = pos;
  while (At(pos) != L'\0' && At(pos) != end_char) {
    if (At(pos) == L'&') {
      bool decoded = false;
      for (const Entity& entity : kEntities) {
        if (std::wcsncmp(&text_[pos + 1], entity.name, entity.length) == 0 &&
            At(pos + 1 + entity.length) == L';') {
          text_[out++] = entity.value;
          pos += entity.length + 2;
          decoded = true;
          break;
        }
      }
      if (decoded)
        continue;
    }
    text_[out++] = text_[pos++];
  }
  // Keep the buffer a clean run of names and values.
  for (size_t i = out; i < pos; ++i)
    text_[i] = L' ';
  return out;
}

void XmlDocument::SkipWhitespace(size_t& pos) const {
  while (IsWhitespace(At(pos)))
    ++pos;
}

void XmlDocument::SkipIdentifier(size_t& pos) const {
  while (At(pos) != L'\0' && IsIdentifierChar(At(pos)))
    ++pos;
}

bool XmlDocument::Fail(const wchar_t* message, size_t pos) {
  error_message_ = std::wstring(message).substr(0, kMaxErrorMessageChars);
  error_location_.clear();
  // The location stops at the first zero after pos, so on text already cut by parsing it may be
  // shorter than the cap.
  for (size_t i = pos; i < text_.size() && text_[i] != L'\0' &&
                       error_location_.size() < kMaxErrorLocationChars;
       ++i) {
    error_location_.push_back(text_[i]);
  }
  return false;
}

bool XmlDocument::FailFile(const wchar_t* message) {
  Release();
  error_message_ = message;
  // There is no text position for a file error, so the location stays empty.
  error_location_.clear();
  return false;
}

}  // namespace ui
