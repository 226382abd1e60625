#ifndef APP_UTILS_URL_ESCAPE_H_
#define APP_UTILS_URL_ESCAPE_H_

#include <string>

// Percent-encodes every byte of |text| but the unreserved characters (letters, digits, '-', '.',
// '_', '~'), so that outside text put into a URL path segment or query value stays one value.
std::string EscapeUrlComponent(const std::string& text);

#endif  // APP_UTILS_URL_ESCAPE_H_
