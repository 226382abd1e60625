#ifndef STANDIN_CONTROL_JSON_LINES_H_
#define STANDIN_CONTROL_JSON_LINES_H_

#include <json/json.h>

#include <string>

namespace standin {

// |value| as one line of compact UTF-8 JSON, ending in "\n".
std::string JsonLine(const Json::Value& value);
// |prefix| followed by JsonLine(|value|), made in one piece.
std::string JsonLineAfter(const std::string& prefix, const Json::Value& value);

// Parses one line that must hold a JSON object. Never throws: a line the parser rejects, that
// nests too deep or holds anything but an object is no command (false).
bool ParseJsonObjectLine(const std::string& line, Json::Value* out);

}  // namespace standin

#endif  // STANDIN_CONTROL_JSON_LINES_H_
