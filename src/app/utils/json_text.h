#ifndef APP_UTILS_JSON_TEXT_H_
#define APP_UTILS_JSON_TEXT_H_

#include <json/json.h>

#include <string>

// Parses JSON text from outside (a server reply, a file of ours that anything may have changed),
// comments allowed. False when the text is no JSON; never throws.
bool ParseJsonText(const std::string& text, Json::Value& value);

#endif  // APP_UTILS_JSON_TEXT_H_
