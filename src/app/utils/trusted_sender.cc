#include "app/utils/trusted_sender.h"

#include <algorithm>
#include <cctype>
#include <cwctype>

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
// empty when the address is no local file address or holds a "." or ".." segment.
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
  std::wstring path = velt::UTF8ToUTF16(bytes);
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(L'\\', start);
    if (end == std::wstring::npos) end = path.size();
    const std::wstring segment = path.substr(start, end - start);
    if (segment == L"." || segment == L"..") return std::wstring();
    start = end + 1;
  }
  return path;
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
  const size_t end = url.find_first_of("/?#\\", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos
                                                                       : end - start);
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) authority = authority.substr(at + 1);
  return AsciiLower(authority);
}

bool IsTrustedHost(const std::string& host, const std::string& domain_host,
                   const std::vector<std::string>& trusted_hosts) {
  if (host.empty()) return false;
  if (AsciiLower(host) == AsciiLower(domain_host)) return true;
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
  const std::wstring path = WideLower(LocalFilePath(url));
  const std::wstring folder = WideLower(local_pages_dir);
  return !path.empty() && !folder.empty() && path.size() > folder.size() &&
         path.compare(0, folder.size(), folder) == 0;
}
