// The bounded queue of log lines that wait for their file.
#include "base/log/log_backlog.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace velt {
namespace {

std::string Line(int i, size_t size) {
  std::string line = std::to_string(i) + " ";
  line.resize(size - 2, 'x');
  return line + "\r\n";
}

TEST(LogBacklogTest, KeepsTheNewestLinesWithinBothBounds) {
  struct Case {
    int pushed;
    size_t line_size;
    int first_kept;  // the oldest line that stays; the ones before it are counted as dropped
  } const cases[] = {
      {3, 10, 0},
      {static_cast<int>(LogBacklog::kMaxLines), 10, 0},
      {static_cast<int>(LogBacklog::kMaxLines) + 7, 10, 7},  // the line bound
      {40, LogBacklog::kMaxBytes / 16, 24},                   // the byte bound
      {3, LogBacklog::kMaxBytes + 1, 3},                       // a line larger than the bound
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pushed);
    LogBacklog backlog;
    EXPECT_TRUE(backlog.empty());
    for (int i = 0; i < c.pushed; ++i) backlog.Push(Line(i, c.line_size));
    EXPECT_EQ(static_cast<size_t>(c.first_kept), backlog.dropped());
    EXPECT_EQ(static_cast<size_t>(c.pushed - c.first_kept), backlog.size());
    std::string expected = "head:";
    for (int i = c.first_kept; i < c.pushed; ++i) expected += Line(i, c.line_size);
    std::string taken = "head:";
    backlog.TakeInto(taken);
    EXPECT_TRUE(expected == taken);
    EXPECT_TRUE(backlog.empty());
    EXPECT_EQ(0u, backlog.dropped());
  }
}

TEST(LogBacklogTest, DroppedLinesAloneKeepItNonEmpty) {
  LogBacklog backlog;
  backlog.Push(std::string(LogBacklog::kMaxBytes + 1, 'x'));
  EXPECT_EQ(0u, backlog.size());
  EXPECT_FALSE(backlog.empty());  // the count still has to be logged
  std::string taken;
  backlog.TakeInto(taken);
  EXPECT_TRUE(taken.empty());
  EXPECT_TRUE(backlog.empty());
}

}  // namespace
}  // namespace velt
