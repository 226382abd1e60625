#ifndef UI_CORE_MULTI_LANGUAGE_H_
#define UI_CORE_MULTI_LANGUAGE_H_

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace ui {

// The process-wide table of user-visible texts by string identifier, read from the language
// file (lines "IDENTIFIER = text", ";" comment lines).
class MutiLanSupport {
 public:
  static MutiLanSupport* GetInstance();

  MutiLanSupport() = default;
  MutiLanSupport(const MutiLanSupport&) = delete;
  MutiLanSupport& operator=(const MutiLanSupport&) = delete;
  virtual ~MutiLanSupport() = default;

  // Replaces the table with the file's entries; false only when the file cannot be opened (the
  // table is then empty).
  bool LoadStringTable(const std::wstring& path);
  // Adds the entries of a language file held in a movable memory block (an item of a skin
  // archive); the caller keeps and frees the block. False only for a block that cannot be locked.
  bool LoadStringTableFromMemory(HGLOBAL block);
  // The same for UTF-8 bytes: lines end at a line feed or a zero byte.
  bool LoadStringTableFromUtf8(const std::string& bytes);
  // Adds the entries of already read lines; false for no lines.
  bool ParseStringTable(const std::vector<std::wstring>& lines);
  // The text with its "\r" and "\n" escapes turned into line breaks; empty when unknown.
  std::wstring GetString(const std::wstring& id) const;

  void Clear() { strings_.clear(); }
  size_t GetCount() const { return strings_.size(); }

 private:
  std::map<std::wstring, std::wstring> strings_;
};

}  // namespace ui

#endif  // UI_CORE_MULTI_LANGUAGE_H_
