/*
 * Wide-string value type in which text access goes through s(). s() follows target_ when the
 * object is attached to another CefString and uses its own str_ otherwise. Copying takes the text,
 * not the attachment, and UTF-8 conversion goes through FromString and ToString.
 */
#pragma once

#include <string>

// The engine's string: UTF-16 text with UTF-8 and wide conversions.
//
// A CefString made from a pointer to another CefString is attached to it:
// assignments and From* calls write through to the target, so both
// `settings.log_file = path;` and `CefString(&settings.log_file) = path;` work.
class CefString {
 public:
  typedef wchar_t char_type;

  CefString() = default;
  // A copy of an attached string is detached: it holds the target's current text in its own str_.
  CefString(const CefString& other) : str_(other.s()) {}
  CefString(CefString&& other) noexcept : str_(std::move(other.s())) {}
  CefString(const std::wstring& s) : str_(s) {}
  // A null pointer gives an empty string instead of undefined behaviour; the char* forms below do
  // the same.
  CefString(const wchar_t* s) : str_(s ? s : L"") {}
  CefString(const std::string& utf8) { FromString(utf8); }
  CefString(const char* utf8) { FromString(utf8 ? std::string(utf8) : std::string()); }
  // Explicit, so a CefString* never converts by accident. The new object keeps no text of its own
  // and reads and writes attach_to's text, so attach_to must outlive it.
  explicit CefString(CefString* attach_to) : target_(attach_to) {}

  // The self-assignment check compares addresses, so two distinct strings attached to the same
  // target still copy.
  CefString& operator=(const CefString& other) {
    if (this != &other) s() = other.s();
    return *this;
  }
  CefString& operator=(CefString&& other) noexcept {
    if (this != &other) s() = other.s();
    return *this;
  }
  CefString& operator=(const std::wstring& v) { s() = v; return *this; }
  CefString& operator=(const wchar_t* v) { s() = v ? v : L""; return *this; }
  CefString& operator=(const std::string& v) { FromString(v); return *this; }
  CefString& operator=(const char* v) { FromString(v ? std::string(v) : std::string()); return *this; }

  std::string ToString() const;
  std::wstring ToWString() const { return s(); }
  bool FromString(const std::string& utf8);
  bool FromWString(const std::wstring& wide) { s() = wide; return true; }
  bool FromASCII(const char* ascii) { return FromString(ascii ? ascii : ""); }

  operator std::string() const { return ToString(); }
  operator std::wstring() const { return s(); }

  const wchar_t* c_str() const { return s().c_str(); }
  size_t length() const { return s().length(); }
  size_t size() const { return s().size(); }
  bool empty() const { return s().empty(); }
  void clear() { s().clear(); }
  int compare(const CefString& other) const { return s().compare(other.s()); }

  bool operator==(const CefString& o) const { return s() == o.s(); }
  bool operator!=(const CefString& o) const { return s() != o.s(); }
  bool operator<(const CefString& o) const { return s() < o.s(); }
  bool operator==(const wchar_t* o) const { return s() == (o ? o : L""); }
  bool operator!=(const wchar_t* o) const { return !(*this == o); }
  bool operator==(const std::wstring& o) const { return s() == o; }
  bool operator!=(const std::wstring& o) const { return s() != o; }

 private:
  // Resolves attachment chains recursively, so a string attached to an attached string reaches the
  // final owner's str_.
  std::wstring& s() { return target_ ? target_->s() : str_; }
  const std::wstring& s() const { return target_ ? target_->s() : str_; }

  std::wstring str_;
  CefString* target_ = nullptr;
};

typedef CefString CefStringUTF16;
