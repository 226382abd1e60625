/*
 * Parses outside JSON with the default reader settings plus comment collection; an exception from
 * the parser becomes false.
 */
#include "app/utils/json_text.h"

#include <memory>

bool ParseJsonText(const std::string& text, Json::Value& value) {
  Json::CharReaderBuilder builder;
  builder["collectComments"] = true;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  try {
    return reader->parse(text.data(), text.data() + text.size(), &value, &errors);
  } catch (const std::exception&) {
    // After an exception the value is reset to null rather than left partly filled.
    value = Json::Value();
    return false;
  }
}
