/*
 * Fills and queries MutiLanSupport's process-wide string table. Input from a file or from memory
 * is split into lines. Each line is converted from UTF-8 to wide text, loses a leading byte-order
 * mark if it is the first line, is trimmed, and is kept only when non-empty. ParseStringTable
 * turns the "id = text" lines into map entries, and a repeated identifier overwrites the earlier
 * one. LoadStringTable empties the table first, while the memory and UTF-8 loaders add to it.
 * GetString expands the escaped line breaks at lookup time.
 */
#include "ui/core/multi_language.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "ui/utils/ui_string_util.h"

namespace ui {

namespace {

// Lines longer than this arrive as several pieces, each handled as a line of its own.
constexpr int kLineBufferBytes = 4096;
constexpr wchar_t kByteOrderMark = 0xFEFF;

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

// The first call only asks for the wide length and the second fills the string. An empty piece or
// a failed conversion yields an empty string, which the callers drop as a blank line.
std::wstring Utf8PieceToWide(const char* text) {
  const int length = static_cast<int>(std::strlen(text));
  if (length == 0)
    return std::wstring();
  const int chars = ::MultiByteToWideChar(CP_UTF8, 0, text, length, nullptr, 0);
  if (chars <= 0)
    return std::wstring();
  std::wstring wide(chars, L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text, length, &wide[0], chars);
  return wide;
}

}  // namespace

MutiLanSupport* MutiLanSupport::GetInstance() {
  static MutiLanSupport instance;
  return &instance;
}

bool MutiLanSupport::LoadStringTable(const std::wstring& path) {
  // Emptied before the open, so a file that cannot be opened leaves no entries behind.
  strings_.clear();
  std::unique_ptr<FILE, FileCloser> file(_wfopen(path.c_str(), L"r"));
  if (!file)
    return false;

  std::vector<std::wstring> lines;
  char buffer[kLineBufferBytes];
  bool first_piece = true;
  while (std::fgets(buffer, kLineBufferBytes, file.get())) {
    std::wstring line = Utf8PieceToWide(buffer);
    // A byte-order mark would otherwise become part of the first identifier.
    if (first_piece && !line.empty() && line[0] == kByteOrderMark)
      line.erase(0, 1);
    first_piece = false;
    line = TrimLanguageBlanks(line);
    if (!line.empty())
      lines.push_back(line);
  }
  file.reset();
  ParseStringTable(lines);
  return true;
}

bool MutiLanSupport::LoadStringTableFromMemory(HGLOBAL block) {
  const void* data = block ? ::GlobalLock(block) : nullptr;
  if (!data)
    return false;
  // GlobalSize can report more than the text. Trailing zero bytes then end lines of their own, and
  // those empty lines are discarded.
  const std::string bytes(static_cast<const char*>(data), ::GlobalSize(block));
  ::GlobalUnlock(block);
  return LoadStringTableFromUtf8(bytes);
}

bool MutiLanSupport::LoadStringTableFromUtf8(const std::string& bytes) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  // The added line feed closes a last line that has no terminator. For example, "A=1" becomes
  // "A=1\n" and is cut as one line at index 3.
  const std::string text = bytes + "\n";
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\0')
      continue;
    std::wstring line = Utf8PieceToWide(text.substr(start, i - start).c_str());
    // start is 0 only for the first line, so only that line can lose a byte-order mark.
    if (start == 0 && !line.empty() && line[0] == kByteOrderMark)
      line.erase(0, 1);
    line = TrimLanguageBlanks(line);
    if (!line.empty())
      lines.push_back(line);
    start = i + 1;
  }
  ParseStringTable(lines);
  return true;
}

bool MutiLanSupport::ParseStringTable(const std::vector<std::wstring>& lines) {
  if (lines.empty())
    return false;
  for (const std::wstring& line : lines) {
    const std::vector<std::wstring> pieces = SplitString(line, L"=");
    if (pieces.size() != 2)
      continue;  // no "=", nothing on one side, or a second "=" (also inside the text)
    const std::wstring id = TrimLanguageBlanks(pieces[0]);
    // Rejects comment lines. For example, "; note = x" splits into the identifier "; note", which
    // contains ';'.
    if (id.empty() || id.find(L';') != std::wstring::npos)
      continue;
    strings_[id] = TrimLanguageBlanks(pieces[1]);
  }
  return true;
}

std::wstring MutiLanSupport::GetString(const std::wstring& id) const {
  if (id.empty())
    return std::wstring();
  const auto it = strings_.find(id);
  if (it == strings_.end())
    return std::wstring();
  std::wstring text = it->second;
  if (!text.empty()) {
    ReplaceAll(L"\\r", L"\r", text);
    ReplaceAll(L"\\n", L"\n", text);
  }
  return text;
}

}  // namespace ui
