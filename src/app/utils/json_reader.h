#ifndef APP_UTILS_JSON_READER_H_
#define APP_UTILS_JSON_READER_H_

#include <json/json.h>

#include <string>

// The one way to read JSON that came from outside the program: files on disk, database rows,
// server replies, page requests. It never throws: text the parser rejects, nesting deeper than
// kMaxJsonDepth and running out of memory all come back as "could not read", and the caller
// applies its own documented fallback (built-in values, defaults).
//
// Comments are accepted and dropped, so a value read here and written again never carries
// them (a comment written into compact JSON would swallow the text after it).
//
// Stateless; any thread.

// Deepest nesting of arrays and objects accepted. Our documents are a few levels deep; the
// bound keeps the parser's recursion (and that of every later copy, write or destruction of the
// value) far from the end of a thread's stack.
inline constexpr int kMaxJsonDepth = 64;

// Parses |text| into |value|. True when the text holds one JSON value no deeper than
// kMaxJsonDepth. On false |value| is null and |error|, when given, says why.
bool ReadJson(const std::string& text, Json::Value& value, std::string* error = nullptr);

#endif  // APP_UTILS_JSON_READER_H_
