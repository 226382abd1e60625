#ifndef APP_UTILS_TRUSTED_SENDER_H_
#define APP_UTILS_TRUSTED_SENDER_H_

#include <string>
#include <vector>

// Which pages may use the client's native functions, and which popups open inside the client.
// A page is trusted when its address is http(s) on the current domain's host or on a trusted
// host (the host itself or any name under it), or a file: page inside the client's own local
// pages folder, both paths taken as the system resolves them when it opens the file. Everything else (other hosts, other schemes, files elsewhere, an address whose
// user-info part only looks like a trusted host) is foreign.
//
// Stateless; any thread.

// The host of an http(s) address with its port when it names one ("host" or "host:port"),
// lower-cased, without user info; empty when |url| is not http(s) or names no host.
std::string HttpUrlHost(const std::string& url);

// The "host" or "host:port" at the start of |address| (an address without its scheme, such as
// the current domain's "Acme.example:8080/login/"), lower-cased, without user info or path.
std::string SiteHost(const std::string& address);

// True when |host| ("host" or "host:port", any letter case) is the host and port of
// |domain_host| (the current domain without its scheme; a path after it does not count), or is
// one of |trusted_hosts| or lies under one of them (any port).
bool IsTrustedHost(const std::string& host, const std::string& domain_host,
                   const std::vector<std::string>& trusted_hosts);

// True when |url| is a page that may call the client: see above. |local_pages_dir| is the
// client's "res\web\html" folder (LocalPagesDir). A file: address must name a full drive path
// without control characters (the system would end the path at a NUL).
bool IsTrustedPageAddress(const std::string& url, const std::string& domain_host,
                          const std::vector<std::string>& trusted_hosts,
                          const std::wstring& local_pages_dir);

#endif  // APP_UTILS_TRUSTED_SENDER_H_
