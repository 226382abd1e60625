#pragma once

#include <string>

namespace cefstandin {

// What a user or caller typed into an address the engine can load: a
// Windows path becomes a file: address, a bare host name an http: one.
std::wstring FixupURL(const std::wstring& url);

}  // namespace cefstandin
