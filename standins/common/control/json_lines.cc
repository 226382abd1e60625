#include "control/json_lines.h"

#include <exception>
#include <memory>

namespace standin {
namespace {

// Deep enough for any command; shallow enough that a hostile line cannot exhaust the stack.
constexpr int kMaxNesting = 32;

}  // namespace

std::string JsonLine(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value) + "\n";
}

bool ParseJsonObjectLine(const std::string& line, Json::Value* out) {
  Json::CharReaderBuilder builder;
  builder["stackLimit"] = kMaxNesting;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  try {
    return reader->parse(line.data(), line.data() + line.size(), out, &errors) &&
           out->isObject();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace standin
