/*
 * Checks ReadJson's contract: nesting deeper than kMaxJsonDepth fails with an error text and no
 * exception, comments are accepted but not kept on the values, and a failed read leaves the output
 * null whatever it held before.
 */
#include "app/utils/json_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Nested(2, "[", "0", "]") gives "[[0]]": depth copies of open, then inner, then depth copies of
// close.
std::string Nested(int depth, const char* open, const char* inner, const char* close) {
  std::string text;
  for (int i = 0; i < depth; ++i)
    text += open;
  text += inner;
  for (int i = 0; i < depth; ++i)
    text += close;
  return text;
}

TEST(JsonReaderTest, DepthIsBoundedWithoutThrowing) {
  struct Case {
    std::string text;
    bool readable;
  } cases[] = {
      {Nested(kMaxJsonDepth, "[", "", "]"), true},
      {Nested(kMaxJsonDepth + 1, "[", "", "]"), false},
      {Nested(1000, "[", "", "]"), false},
      {Nested(1000, "{\"a\":", "1", "}"), false},
      {Nested(100000, "[", "", ""), false},  // cut short as well
      {"{\"x\":" + Nested(999, "[", "0", "]") + "}", false},
  };
  for (const Case& c : cases) {
    // The value starts as 42, so a failed read must reset it to null rather than leave it
    // untouched.
    Json::Value value(42);
    std::string error;
    bool read = false;
    EXPECT_NO_THROW(read = ReadJson(c.text, value, &error)) << c.text.size();
    EXPECT_EQ(c.readable, read) << c.text.size();
    if (!read) {
      EXPECT_TRUE(value.isNull());
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(JsonReaderTest, CommentsAreAcceptedAndDropped) {
  Json::Value value;
  ASSERT_TRUE(ReadJson("// saved by hand\n{\"a\": 1 /* one */}\n// end\n", value));
  EXPECT_EQ(1, value["a"].asInt());
  EXPECT_FALSE(value.hasComment(Json::commentBefore));
  EXPECT_FALSE(value["a"].hasComment(Json::commentAfterOnSameLine));
}

TEST(JsonReaderTest, UnreadableTextLeavesNull) {
  // Each text fails to parse; the value is pre-filled with a member so the null check proves it
  // was cleared.
  for (const char* text : {"", "{", "{\"a\":}", "nul", "\xff\xfe{}"}) {
    Json::Value value(Json::objectValue);
    value["kept"] = 1;
    EXPECT_FALSE(ReadJson(text, value)) << text;
    EXPECT_TRUE(value.isNull()) << text;
  }
}

}  // namespace
