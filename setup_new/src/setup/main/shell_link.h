// Shortcut files (.lnk) made through the shell's link object, on any thread whatever its COM
// state.
#ifndef SETUP_MAIN_SHELL_LINK_H_
#define SETUP_MAIN_SHELL_LINK_H_

#include <string>

namespace setup {

// Saves a shortcut at `link_file` to `target`, starting in the target's folder, with the icon
// of `icon_file` (index 0) unless it is empty. True when the shortcut was saved.
bool CreateShellLink(const std::wstring& target, const std::wstring& link_file,
                     const std::wstring& icon_file);

}  // namespace setup

#endif  // SETUP_MAIN_SHELL_LINK_H_
