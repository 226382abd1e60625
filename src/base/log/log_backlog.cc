/*
 * Keeps the logger's waiting lines in a bounded queue, tracking their total bytes and how many
 * were dropped.
 */
#include "base/log/log_backlog.h"

#include <utility>

namespace velt {

void LogBacklog::Push(std::string line) {
  const size_t size = line.size();
  lines_.push_back(std::move(line));
  bytes_ += size;
  // A line larger than kMaxBytes on its own is dropped too, which leaves the queue empty.
  while (!lines_.empty() && (lines_.size() > kMaxLines || bytes_ > kMaxBytes)) {
    bytes_ -= lines_.front().size();
    lines_.pop_front();
    ++dropped_;
  }
}

void LogBacklog::TakeInto(std::string& text) {
  text.reserve(text.size() + bytes_);
  for (const std::string& line : lines_) text.append(line);
  lines_.clear();
  bytes_ = 0;
  dropped_ = 0;
}

}  // namespace velt
