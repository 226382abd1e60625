#include "control/event_record.h"

#include <utility>

#include "control/json_lines.h"

namespace standin {
namespace {

// The first |size| bytes of |text| or fewer, never ending inside a UTF-8 sequence.
std::string Head(const std::string& text, size_t size) {
  if (text.size() <= size) return text;
  while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
  return text.substr(0, size);
}

}  // namespace

void EventRecord::Add(std::string line, const Json::Value* event) {
  if (line.size() > max_line_) {
    line = ShortForm(line, event);
    ++shortened_;
  }
  bytes_ += line.size();
  lines_.push_back(std::move(line));
  while (lines_.size() > 1 && (lines_.size() > max_lines_ || bytes_ > max_bytes_)) {
    bytes_ -= lines_.front().size();
    lines_.pop_front();
    ++dropped_;
  }
}

std::string EventRecord::ShortForm(const std::string& line, const Json::Value* event) const {
  Json::Value out(Json::objectValue);
  if (event && event->isObject()) {
    for (const std::string& key : event->getMemberNames()) {
      const Json::Value& member = (*event)[key];
      if (member.isObject() || member.isArray()) continue;
      if (member.isString() && member.asString().size() > kHeadBytes) continue;
      out[key] = member;
    }
  }
  Json::Value& shortened = out["shortened"];
  shortened["bytes"] = static_cast<Json::UInt64>(line.size());
  shortened["head"] = Head(line, kHeadBytes);
  return JsonLine(out);
}

}  // namespace standin
