#include "app/utils/json_reader.h"

#include <exception>
#include <memory>

namespace {

std::unique_ptr<Json::CharReader> NewReader() {
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  builder["collectComments"] = false;
  // The parser counts the root as one level and refuses past the limit by throwing.
  builder["stackLimit"] = kMaxJsonDepth;
  return std::unique_ptr<Json::CharReader>(builder.newCharReader());
}

}  // namespace

bool ReadJson(const std::string& text, Json::Value& value, std::string* error) {
  std::string errors;
  bool ok = false;
  try {
    Json::Value parsed;
    ok = NewReader()->parse(text.data(), text.data() + text.size(), &parsed, &errors);
    if (ok)
      value.swap(parsed);
  } catch (const std::exception& e) {
    // Too deep, or no memory left: the text cannot be read, the program goes on.
    errors = e.what();
    ok = false;
  }
  if (!ok)
    value = Json::Value();
  if (error)
    *error = ok ? std::string() : errors;
  return ok;
}
