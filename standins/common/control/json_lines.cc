#include "control/json_lines.h"

#include <exception>
#include <memory>
#include <sstream>

namespace standin {
namespace {

// Deep enough for any command; shallow enough that a hostile line cannot exhaust the stack.
constexpr int kMaxNesting = 32;

}  // namespace

std::string JsonLine(const Json::Value& value) {
  return JsonLineAfter(std::string(), value);
}

std::string JsonLineAfter(const std::string& prefix, const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  // Written straight after the prefix and ended in the stream: the line is copied out once, where
  // adding either afterwards copied a line of any size once more.
  std::ostringstream out;
  out << prefix;
  std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
  writer->write(value, &out);
  out << '\n';
  return out.str();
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
