/*
 * Checks EventRecord, which keeps the newest text lines within both a line count and a byte bound,
 * dropping the oldest and counting what it dropped and the bytes it holds. Fixed cases give the
 * exact lines kept; a long random run compares it with a plain deque model of the same rule. A
 * third bound shortens each overlong line to a small JSON object that holds the event's plain
 * members, the line's size and a head cut at a character boundary.
 */
#include "control/event_record.h"

#include <gtest/gtest.h>

#include "control/json_lines.h"

#include <deque>
#include <random>
#include <string>
#include <vector>

namespace standin {
namespace {

// The number padded with '.' to size; a size smaller than the digits cuts the number off, so such
// lines need not be unique.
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
  // The byte bound binds: 174 lines of 6000 take 1,044,000 bytes, and a 175th would make
  // 1,050,000, over 1,048,576.
  for (int i = 0; i < 200000; ++i) record.Add(Line(i, 6000));
  EXPECT_LE(record.bytes(), 1024u * 1024u);
  EXPECT_EQ(Line(199999, 6000), record.lines().back());
}

// Lines of many sizes through the record's ring, against the plain rule: the newest lines that
// fit both bounds, oldest first, each whole.
TEST(EventRecordTest, TheRingKeepsWhatAListOfTheNewestLinesWould) {
  // A fixed seed, so every run adds the same lines.
  std::mt19937 random(7);
  EventRecord record(50, 3000);
  std::deque<std::string> model;
  size_t model_bytes = 0, model_dropped = 0;
  for (int i = 0; i < 20000; ++i) {
    // Sizes run up to 400 bytes, but every 500th line can reach 4000, more than the 3000-byte
    // bound on its own.
    const std::string line = Line(i, 1 + random() % (i % 500 == 0 ? 4000 : 400));
    record.Add(line);
    model.push_back(line);
    model_bytes += line.size();
    // Like the record, the model keeps its newest line even when that line alone exceeds the
    // bound.
    while (model.size() > 1 && (model.size() > 50 || model_bytes > 3000)) {
      model_bytes -= model.front().size();
      model.pop_front();
      ++model_dropped;
    }
    // Checked every 97th line and over the last nine lines.
    if (i % 97 == 0 || i > 19990) {
      const std::vector<std::string> kept = record.lines();
      ASSERT_EQ(std::vector<std::string>(model.begin(), model.end()), kept) << i;
      ASSERT_EQ(model_bytes, record.bytes()) << i;
      ASSERT_EQ(model_dropped, record.dropped()) << i;
    }
  }
}

TEST(EventRecordTest, AHugeLineIsKeptAsItsEventsPlainMembersSizeAndHead) {
  Json::Value event;
  event["event"] = "Router::OnQuery";
  event["browser"] = 1;
  event["us"] = static_cast<Json::Int64>(1765800000000000);
  event["note"] = std::string(EventRecord::kHeadBytes + 1, 'n');  // too long to keep
  event["args"]["request"] = std::string(20000, 'x') + "\xe4\xb8\xad";
  event["result"] = false;
  // The head ends where a three-byte character starts: it is cut before it, never inside.
  const std::string line = std::string(EventRecord::kHeadBytes - 1, 'h') + "\xe4\xb8\xad" +
                           JsonLine(event);

  // With the third bound at 4096, the line over 20000 bytes below is shortened, while "small\n" is
  // kept whole.
  EventRecord record(1000, 1024 * 1024, 4096);
  record.Add("small\n", &event);
  record.Add(line, &event);
  ASSERT_EQ(2u, record.lines().size());
  EXPECT_EQ("small\n", record.lines()[0]);
  EXPECT_EQ(1u, record.shortened());
  EXPECT_LT(record.lines()[1].size(), 1024u);
  EXPECT_EQ(record.lines()[0].size() + record.lines()[1].size(), record.bytes());

  Json::Value kept;
  ASSERT_TRUE(ParseJsonObjectLine(record.lines()[1], &kept)) << record.lines()[1];
  EXPECT_EQ("Router::OnQuery", kept["event"].asString());
  EXPECT_EQ(1, kept["browser"].asInt());
  EXPECT_EQ(event["us"], kept["us"]);
  EXPECT_FALSE(kept["result"].asBool());
  // The nested args object and the note longer than kHeadBytes are left out; the short scalars are
  // kept.
  EXPECT_FALSE(kept.isMember("args"));
  EXPECT_FALSE(kept.isMember("note"));
  // bytes is the original line's full length, not the size of what was kept.
  EXPECT_EQ(line.size(), kept["shortened"]["bytes"].asUInt64());
  EXPECT_EQ(std::string(EventRecord::kHeadBytes - 1, 'h'), kept["shortened"]["head"].asString());

  // Without its event, the short form still says how long the line was.
  record.Add(line);
  // Without an event only the shortened object remains, so no event members appear.
  ASSERT_TRUE(ParseJsonObjectLine(record.lines()[2], &kept));
  EXPECT_EQ(line.size(), kept["shortened"]["bytes"].asUInt64());
  EXPECT_FALSE(kept.isMember("event"));
}

TEST(EventRecordTest, WithoutALineLimitEveryLineIsKeptWhole) {
  EventRecord record(10, 1024 * 1024);
  const std::string line(300000, 'x');
  // With no third bound, a 300000-byte line is kept whole, since it fits within the 1 MiB byte
  // bound.
  record.Add(line);
  EXPECT_EQ(line, record.lines().back());
  EXPECT_EQ(0u, record.shortened());
}

}  // namespace
}  // namespace standin
