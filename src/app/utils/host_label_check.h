#ifndef APP_UTILS_HOST_LABEL_CHECK_H_
#define APP_UTILS_HOST_LABEL_CHECK_H_

#include <string>

// True for one label of a DNS host name: 1 to 63 ASCII letters, digits and '-'. Text that passes
// can be put in front of a domain without changing which host, path or query the address names.
bool IsHostLabel(const std::string& label);

#endif  // APP_UTILS_HOST_LABEL_CHECK_H_
