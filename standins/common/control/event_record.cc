/*
 * Keeps a channel's recent lines in one reused byte ring plus a ring of spans giving each line's
 * start and length. Add shortens a line over max_line_ via ShortForm, drops the oldest lines until
 * both the line and byte bounds admit it, then copies it in, wrapping at the ring's end; lines()
 * rejoins each span the same way. A line larger than the whole ring instead replaces everything
 * and is kept alone in oversized_.
 */
#include "control/event_record.h"

#include <algorithm>
#include <utility>

#include "control/json_lines.h"

namespace standin {
namespace {

// The first |size| bytes of |text| or fewer, never ending inside a UTF-8 sequence.
std::string Head(const std::string& text, size_t size) {
  // Shorter texts return here, which also keeps text[size] in range below; the loop backs the cut
  // over UTF-8 continuation bytes (10xxxxxx) so it falls before a lead byte.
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
  // An oversized line left by the previous Add is counted as dropped as soon as any newer line
  // arrives.
  if (!oversized_.empty()) {
    oversized_.clear();
    oversized_.shrink_to_fit();
    ++dropped_;
  }
  if (line.size() > max_bytes_) {
    // The newest line is always kept, alone.
    while (count_ > 0) DropOldest();
    oversized_ = std::move(line);
    return;
  }
  if (ring_.empty()) {
    ring_.resize(max_bytes_);
    spans_.resize(max_lines_);
  }
  while (count_ > 0 && (count_ == max_lines_ || used_ + line.size() > max_bytes_)) DropOldest();
  if (count_ == 0) first_byte_ = 0;
  const size_t start = (first_byte_ + used_) % (max_bytes_ > 0 ? max_bytes_ : 1);
  // Wraps at the ring's end: with max_bytes_ 100, a 12-byte line at start 95 puts 5 bytes at 95 to
  // 99 and 7 at 0 to 6.
  const size_t before_end = std::min(line.size(), max_bytes_ - start);
  std::copy(line.data(), line.data() + before_end, ring_.begin() + start);
  std::copy(line.data() + before_end, line.data() + line.size(), ring_.begin());
  spans_[(first_span_ + count_) % max_lines_] = Span{start, line.size()};
  ++count_;
  used_ += line.size();
}

void EventRecord::DropOldest() {
  const Span& oldest = spans_[first_span_];
  first_byte_ = max_bytes_ > 0 ? (oldest.start + oldest.size) % max_bytes_ : 0;
  used_ -= oldest.size;
  first_span_ = (first_span_ + 1) % max_lines_;
  --count_;
  ++dropped_;
}

std::vector<std::string> EventRecord::lines() const {
  std::vector<std::string> out;
  if (!oversized_.empty()) {
    out.push_back(oversized_);
    return out;
  }
  out.reserve(count_);
  for (size_t i = 0; i < count_; ++i) {
    const Span& span = spans_[(first_span_ + i) % max_lines_];
    const size_t before_end = std::min(span.size, max_bytes_ - span.start);
    std::string line(ring_.data() + span.start, before_end);
    line.append(ring_.data(), span.size - before_end);
    out.push_back(std::move(line));
  }
  return out;
}

std::string EventRecord::ShortForm(const std::string& line, const Json::Value* event) const {
  Json::Value out(Json::objectValue);
  if (event && event->isObject()) {
    for (const std::string& key : event->getMemberNames()) {
      const Json::Value& member = (*event)[key];
      if (member.isObject() || member.isArray()) continue;
      // Nested values and strings longer than kHeadBytes are left out, so the short form stays
      // small.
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
