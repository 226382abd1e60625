#ifndef STANDIN_CONTROL_EVENT_RECORD_H_
#define STANDIN_CONTROL_EVENT_RECORD_H_

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace standin {

// The most recent event lines of a channel, kept for connections that come later (a test
// connects just after its program starts and must still see the start-up events). Bounded both
// in lines and in bytes, so a long run does not grow the program that carries the channel: the
// oldest lines go first, and the newest line is always kept.
//
// A line longer than |max_line| is kept in a short form: its event's short plain members (name,
// ids, time), its size and its head. A late reader looks for events by name, not for the quarter
// megabyte a page sent in one; kept whole, such lines would also stay in the program's memory,
// scattered among small ones, until a megabyte of later events pushed them out.
//
// Thread: none of its own; the channel's lock guards it.
class EventRecord {
 public:
  static constexpr size_t kHeadBytes = 256;

  EventRecord(size_t max_lines, size_t max_bytes, size_t max_line = SIZE_MAX)
      : max_lines_(max_lines), max_bytes_(max_bytes), max_line_(max_line) {}

  // |line| as sent, from |event| when the caller has it (for the short form).
  void Add(std::string line, const Json::Value* event = nullptr);

  const std::deque<std::string>& lines() const { return lines_; }
  // Bytes of the kept lines.
  size_t bytes() const { return bytes_; }
  // Lines dropped so far to keep the bound.
  size_t dropped() const { return dropped_; }
  // Lines kept in their short form so far.
  size_t shortened() const { return shortened_; }

 private:
  std::string ShortForm(const std::string& line, const Json::Value* event) const;

  const size_t max_lines_;
  const size_t max_bytes_;
  const size_t max_line_;
  std::deque<std::string> lines_;
  size_t bytes_ = 0;
  size_t dropped_ = 0;
  size_t shortened_ = 0;
};

}  // namespace standin

#endif  // STANDIN_CONTROL_EVENT_RECORD_H_
