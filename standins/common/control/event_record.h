#ifndef STANDIN_CONTROL_EVENT_RECORD_H_
#define STANDIN_CONTROL_EVENT_RECORD_H_

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
// The lines are kept in one buffer of |max_bytes|, made with the first line and reused in a
// ring: a channel records several lines for every event of its program, each living until a
// thousand later ones push it out, and as blocks of their own they were small long-lived blocks
// scattered through the program's heap between its large passing ones.
//
// Thread: none of its own; the channel's lock guards it.
class EventRecord {
 public:
  static constexpr size_t kHeadBytes = 256;

  EventRecord(size_t max_lines, size_t max_bytes, size_t max_line = SIZE_MAX)
      : max_lines_(max_lines > 0 ? max_lines : 1), max_bytes_(max_bytes), max_line_(max_line) {}

  // |line| as sent, from |event| when the caller has it (for the short form).
  void Add(std::string line, const Json::Value* event = nullptr);

  // The kept lines, oldest first (copies).
  std::vector<std::string> lines() const;
  // Bytes of the kept lines.
  size_t bytes() const { return oversized_.empty() ? used_ : oversized_.size(); }
  // Lines dropped so far to keep the bound.
  size_t dropped() const { return dropped_; }
  // Lines kept in their short form so far.
  size_t shortened() const { return shortened_; }

 private:
  struct Span {
    size_t start = 0;
    size_t size = 0;
  };

  std::string ShortForm(const std::string& line, const Json::Value* event) const;
  void DropOldest();

  const size_t max_lines_;
  const size_t max_bytes_;
  const size_t max_line_;
  std::vector<char> ring_;   // max_bytes_ once the first line came
  std::vector<Span> spans_;  // max_lines_ once the first line came, a ring too
  size_t first_span_ = 0;
  size_t count_ = 0;
  size_t first_byte_ = 0;    // where the oldest line starts in ring_
  size_t used_ = 0;
  // The newest line when it alone is larger than max_bytes_ (then the only one kept).
  std::string oversized_;
  size_t dropped_ = 0;
  size_t shortened_ = 0;
};

}  // namespace standin

#endif  // STANDIN_CONTROL_EVENT_RECORD_H_
