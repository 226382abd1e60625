// Prints the visible and hidden top-level windows of the desktop as JSON lines
// {"hwnd": n, "pid": n, "class": "...", "title": "...", "visible": bool}, for tests of programs
// that have no automation channel of their own. "--children=<hwnd>" prints the child windows of
// that window instead (the text of a message box is a child's).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Utf8Json(const wchar_t* text) {
  std::string out;
  for (const wchar_t* p = text; *p; ++p) {
    const wchar_t c = *p;
    if (c == L'"' || c == L'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      snprintf(escaped, sizeof(escaped), "\\u%04x", c);
      out += escaped;
    } else {
      char buffer[8];
      const int n = ::WideCharToMultiByte(CP_UTF8, 0, p, 1, buffer, sizeof(buffer), nullptr, nullptr);
      out.append(buffer, n > 0 ? n : 0);
    }
  }
  return out;
}

BOOL CALLBACK PrintWindow(HWND window, LPARAM) {
  wchar_t class_name[256] = {};
  wchar_t title[1024] = {};
  ::GetClassNameW(window, class_name, 256);
  ::GetWindowTextW(window, title, 1024);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  printf("{\"hwnd\": %llu, \"pid\": %lu, \"class\": \"%s\", \"title\": \"%s\", \"visible\": %s}\n",
         static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)), pid,
         Utf8Json(class_name).c_str(), Utf8Json(title).c_str(),
         ::IsWindowVisible(window) ? "true" : "false");
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  const char kChildren[] = "--children=";
  if (argc == 2 && std::strncmp(argv[1], kChildren, sizeof(kChildren) - 1) == 0) {
    const unsigned long long parent = std::strtoull(argv[1] + sizeof(kChildren) - 1, nullptr, 10);
    ::EnumChildWindows(reinterpret_cast<HWND>(static_cast<UINT_PTR>(parent)), &PrintWindow, 0);
    return 0;
  }
  ::EnumWindows(&PrintWindow, 0);
  return 0;
}
