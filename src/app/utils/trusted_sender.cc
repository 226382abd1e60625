#include "app/utils/trusted_sender.h"

#include <algorithm>
#include <cctype>
#include <cwctype>

#include <windows.h>

#include "base/util/string_util.h"

namespace {

std::string AsciiLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const std::string p(prefix);
  return text.size() >= p.size() && AsciiLower(text.substr(0, p.size())) == p;
}

// "host:port" or "[v6]:port" without the port.
std::string WithoutPort(const std::string& host) {
  if (!host.empty() && host[0] == '[') {
    const size_t end = host.find(']');
    return end == std::string::npos ? std::string() : host.substr(0, end + 1);
  }
  const size_t colon = host.find(':');
  return colon == std::string::npos ? host : host.substr(0, colon);
}

int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// The path of a "file:///C:/..." address in backslash form, percent escapes decoded (as UTF-8);
// empty when the address names no file by a full drive path ("C:\..."), or its path holds a
// control character: every file call of the system ends the path at a NUL, so
// "html/%2E%2E%00/x" would open the folder above the one the text names.
std::wstring LocalFilePath(const std::string& url) {
  if (!StartsWithNoCase(url, "file:///")) return std::wstring();
  std::string bytes;
  const std::string rest = url.substr(8);
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '?' || rest[i] == '#') break;
    if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 &&
        HexValue(rest[i + 2]) >= 0) {
      bytes.push_back(static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2])));
      i += 2;
    } else {
      bytes.push_back(rest[i] == '/' ? '\\' : rest[i]);
    }
  }
  for (unsigned char c : bytes) {
    if (c < 0x20 || c == 0x7F) return std::wstring();
  }
  // Anything else would be resolved against the current folder or go to another machine.
  const bool drive_path = bytes.size() >= 3 && std::isalpha(static_cast<unsigned char>(bytes[0])) &&
                          bytes[1] == ':' && bytes[2] == '\\';
  return drive_path ? velt::UTF8ToUTF16(bytes) : std::wstring();
}

// |path| as the system resolves it when a file is opened: repeated separators collapsed, "." and
// ".." segments applied, trailing dots and spaces dropped. Empty when it cannot be resolved.
std::wstring ResolvedPath(const std::wstring& path) {
  if (path.empty() || path.find(L'\0') != std::wstring::npos) return std::wstring();
  const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::wstring();
  std::wstring resolved(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(path.c_str(), needed, &resolved[0], nullptr);
  if (length == 0 || length >= needed) return std::wstring();
  resolved.resize(length);
  return resolved;
}

std::wstring WideLower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return text;
}

}  // namespace

std::string HttpUrlHost(const std::string& url) {
  size_t start;
  if (StartsWithNoCase(url, "http://"))
    start = 7;
  else if (StartsWithNoCase(url, "https://"))
    start = 8;
  else
    return std::string();
  return SiteHost(url.substr(start));
}

std::string SiteHost(const std::string& address) {
  const size_t end = address.find_first_of("/?#\\");
  std::string authority = address.substr(0, end);
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) authority = authority.substr(at + 1);
  return AsciiLower(authority);
}

bool IsTrustedHost(const std::string& host, const std::string& domain_host,
                   const std::vector<std::string>& trusted_hosts) {
  if (host.empty()) return false;
  if (AsciiLower(host) == SiteHost(domain_host)) return true;
  const std::string name = AsciiLower(WithoutPort(host));
  if (name.empty()) return false;
  for (const std::string& entry : trusted_hosts) {
    const std::string trusted = AsciiLower(entry);
    if (trusted.empty()) continue;
    if (name == trusted) return true;
    if (name.size() > trusted.size() + 1 &&
        name.compare(name.size() - trusted.size(), trusted.size(), trusted) == 0 &&
        name[name.size() - trusted.size() - 1] == '.')
      return true;
  }
  return false;
}

bool IsTrustedPageAddress(const std::string& url, const std::string& domain_host,
                          const std::vector<std::string>& trusted_hosts,
                          const std::wstring& local_pages_dir) {
  const std::string host = HttpUrlHost(url);
  if (!host.empty()) return IsTrustedHost(host, domain_host, trusted_hosts);
  // Both sides as the system opens them, so that a doubled separator or a ".." segment can
  // neither keep a local page out nor let a file elsewhere in.
  const std::wstring path = WideLower(ResolvedPath(LocalFilePath(url)));
  std::wstring folder = WideLower(ResolvedPath(local_pages_dir));
  if (path.empty() || folder.empty()) return false;
  if (folder.back() != L'\\') folder.push_back(L'\\');
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}
