#include "pipe_io.h"

#include <memory>

#include "control/json_lines.h"

namespace cefstandin {
namespace {

const uint32_t kMaxMessage = 64 * 1024 * 1024;

bool WriteAll(HANDLE pipe, const char* data, size_t size) {
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(pipe, data, static_cast<DWORD>(size), &written, nullptr) || written == 0)
      return false;
    data += written;
    size -= written;
  }
  return true;
}

bool ReadAll(HANDLE pipe, char* data, size_t size) {
  while (size > 0) {
    DWORD read = 0;
    if (!ReadFile(pipe, data, static_cast<DWORD>(size), &read, nullptr) || read == 0) return false;
    data += read;
    size -= read;
  }
  return true;
}

}  // namespace

bool WritePipeMessage(HANDLE pipe, const Json::Value& message) {
  std::string text = standin::JsonLine(message);
  uint32_t size = static_cast<uint32_t>(text.size());
  std::string frame(reinterpret_cast<const char*>(&size), 4);
  frame += text;
  return WriteAll(pipe, frame.data(), frame.size());
}

bool ReadPipeMessage(HANDLE pipe, Json::Value* message) {
  uint32_t size = 0;
  if (!ReadAll(pipe, reinterpret_cast<char*>(&size), 4) || size > kMaxMessage) return false;
  std::string text(size, '\0');
  if (size && !ReadAll(pipe, &text[0], size)) return false;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  return reader->parse(text.data(), text.data() + text.size(), message, &errors);
}

}  // namespace cefstandin
