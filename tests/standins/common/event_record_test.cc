#include "control/event_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace standin {
namespace {

std::string Line(int n, size_t size) {
  std::string line = std::to_string(n);
  line.resize(size, '.');
  return line;
}

struct BoundCase {
  const char* name;
  size_t max_lines;
  size_t max_bytes;
  int added;
  size_t line_size;
  size_t kept;  // the newest lines kept
};

TEST(EventRecordTest, KeepsTheNewestLinesWithinBothBounds) {
  const BoundCase cases[] = {
      {"under both bounds", 10, 1000, 5, 10, 5},
      {"line count", 10, 100000, 50, 10, 10},
      {"bytes", 1000, 100, 50, 10, 10},
      {"bytes before count", 8, 55, 20, 10, 5},
      {"a line over the byte bound alone", 10, 100, 3, 500, 1},
  };
  for (const auto& c : cases) {
    EventRecord record(c.max_lines, c.max_bytes);
    for (int i = 0; i < c.added; ++i) record.Add(Line(i, c.line_size));
    ASSERT_EQ(c.kept, record.lines().size()) << c.name;
    EXPECT_EQ(c.added - c.kept, record.dropped()) << c.name;
    EXPECT_EQ(c.kept * c.line_size, record.bytes()) << c.name;
    for (size_t k = 0; k < c.kept; ++k)
      EXPECT_EQ(Line(static_cast<int>(c.added - c.kept + k), c.line_size), record.lines()[k])
          << c.name;
  }
}

TEST(EventRecordTest, ALongRunStaysWithinTheBound) {
  EventRecord record(1000, 1024 * 1024);
  for (int i = 0; i < 200000; ++i) record.Add(Line(i, 6000));
  EXPECT_LE(record.bytes(), 1024u * 1024u);
  EXPECT_EQ(Line(199999, 6000), record.lines().back());
}

}  // namespace
}  // namespace standin
