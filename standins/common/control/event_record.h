#ifndef STANDIN_CONTROL_EVENT_RECORD_H_
#define STANDIN_CONTROL_EVENT_RECORD_H_

#include <cstddef>
#include <deque>
#include <string>

namespace standin {

// The most recent event lines of a channel, kept for connections that come later (a test
// connects just after its program starts and must still see the start-up events). Bounded both
// in lines and in bytes, so a long run does not grow the program that carries the channel: the
// oldest lines go first, and the newest line is always kept.
//
// Thread: none of its own; the channel's lock guards it.
class EventRecord {
 public:
  EventRecord(size_t max_lines, size_t max_bytes) : max_lines_(max_lines), max_bytes_(max_bytes) {}

  void Add(std::string line);

  const std::deque<std::string>& lines() const { return lines_; }
  // Bytes of the kept lines.
  size_t bytes() const { return bytes_; }
  // Lines dropped so far to keep the bound.
  size_t dropped() const { return dropped_; }

 private:
  const size_t max_lines_;
  const size_t max_bytes_;
  std::deque<std::string> lines_;
  size_t bytes_ = 0;
  size_t dropped_ = 0;
};

}  // namespace standin

#endif  // STANDIN_CONTROL_EVENT_RECORD_H_
