// The lines a logger could not append yet because another program holds its
// file without sharing writing (a log viewer): they wait here, in order, for
// the next open that succeeds. The backlog is bounded: when it is full the
// oldest lines go, and it counts how many went so that the log can say so.
//
// Not thread-safe: the logger guards it with its own lock.
#ifndef BASE_LOG_LOG_BACKLOG_H_
#define BASE_LOG_LOG_BACKLOG_H_

#include <stddef.h>

#include <deque>
#include <string>

namespace velt {

class LogBacklog {
 public:
  // At most this many lines and this many bytes wait; a viewer held open for
  // minutes costs no more memory than that.
  static constexpr size_t kMaxLines = 1000;
  static constexpr size_t kMaxBytes = 1024 * 1024;

  LogBacklog() = default;
  LogBacklog(const LogBacklog&) = delete;
  LogBacklog& operator=(const LogBacklog&) = delete;

  bool empty() const { return lines_.empty() && dropped_ == 0; }
  size_t size() const { return lines_.size(); }
  // Lines dropped since the backlog was last taken.
  size_t dropped() const { return dropped_; }

  // Queues a finished line (CR LF included), dropping the oldest lines while
  // the bounds are exceeded (a line larger than kMaxBytes on its own too).
  void Push(std::string line);
  // Appends every waiting line to `text`, oldest first, and empties the
  // backlog (the dropped count included).
  void TakeInto(std::string& text);

 private:
  std::deque<std::string> lines_;
  size_t bytes_ = 0;
  size_t dropped_ = 0;
};

}  // namespace velt

#endif  // BASE_LOG_LOG_BACKLOG_H_
