/*
 * Turns a call link's text into a number and an auto-call flag, then wraps them in a script for
 * the page. Parse pulls each value out with ValueAfter. BuildEventScript puts one JSON object
 * inside a string field of a second JSON object, then puts that inside a single-quoted script
 * string, escaping at each level.
 */
#include "app/window/call_link.h"

#include <cstdio>

#include "app/utils/js_string_escape.h"

namespace {

// The value after the first |key|, cut at "&"; |fallback| unless at least two characters follow.
std::string ValueAfter(const std::string& text, const std::string& key,
                       const std::string& fallback) {
  const size_t pos = text.find(key);
  // For example, "calledNumber=5" has only one character after the key, so the fallback is kept;
  // "calledNumber=55&x" gives "55".
  if (pos == std::string::npos || pos + key.size() + 1 >= text.size())
    return fallback;
  std::string value = text.substr(pos + key.size());
  const size_t amp = value.find('&');
  if (amp != std::string::npos)
    value.resize(amp);
  return value;
}

}  // namespace

CallLink CallLink::Parse(const std::string& text) {
  CallLink link;
  link.number = ValueAfter(text, "calledNumber=", std::string());
  link.auto_call = ValueAfter(text, "autoCall=", "false");
  return link;
}

std::string JsonStringContent(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof(buf), "\\u%04x", u);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string CallLink::BuildEventScript() const {
  const std::string inner = std::string("{\"autocall\":") +
                            (auto_call == "true" ? "true" : "false") + ", \"number\":\"" +
                            JsonStringContent(number) + "\"}";
  const std::string event =
      "{\"eventType\":\"call\", \"msg\" : \"" + JsonStringContent(inner) + "\"}";
  return "window._nativeApi.notifyCallEvent('" + EscapeJsSingleQuoted(event) + "');";
}
