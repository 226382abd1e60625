/*
 * Pins the mapping from markup event names to event-type numbers, the fixed numbers of events that
 * have no markup name, which numbers count as raw, and the zeroed defaults of a fresh event
 * record. Values are compared as ints, so any renumbering of the enumeration fails here.
 */
#include "ui/core/event_types.h"

#include <gtest/gtest.h>

namespace {

using ui::EventType;

TEST(EventTypesTest, NameLookupTable) {
  struct Case {
    const wchar_t* name;
    int number;
  };
  // Each markup name maps to its own number. Anything else yields 4: names of events that have no
  // markup name, other letter case, a leading blank and the empty string.
  const Case cases[] = {
      {L"all", 6},          {L"keydown", 8},       {L"keyup", 9},         {L"char", 10},
      {L"syskey", 11},      {L"mousemove", 14},    {L"mouseenter", 15},   {L"mouseleave", 16},
      {L"mousehover", 17},  {L"buttondown", 18},   {L"buttonup", 19},     {L"rbuttondown", 20},
      {L"doubleclick", 21}, {L"menu", 22},         {L"scrollwheel", 23},  {L"setfocus", 25},
      {L"killfocus", 26},   {L"setcursor", 28},    {L"select", 30},       {L"unselect", 31},
      {L"scrollchange", 34}, {L"valuechange", 35}, {L"return", 36},       {L"tab", 37},
      {L"windowclose", 38},
      // No markup names: clicks, raw events, letter case, blanks, nothing.
      {L"click", 4},        {L"KeyDown", 4},       {L"KEYDOWN", 4},       {L" select", 4},
      {L"textchange", 4},   {L"linkclick", 4},     {L"poschange", 4},     {L"", 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.number, static_cast<int>(ui::EventTypeFromName(c.name))) << c.name;
}

TEST(EventTypesTest, FixedNumbers) {
  EXPECT_EQ(0, static_cast<int>(EventType::RawDoubleClick));
  EXPECT_EQ(3, static_cast<int>(EventType::FocusOut));
  EXPECT_EQ(27, static_cast<int>(EventType::WindowResize));
  EXPECT_EQ(29, static_cast<int>(EventType::Click));
  EXPECT_EQ(32, static_cast<int>(EventType::TextChange));
  EXPECT_EQ(33, static_cast<int>(EventType::LinkClick));
  EXPECT_EQ(39, static_cast<int>(EventType::PosChange));
  // Numbers 0 to 3 must all be raw, while None and Click must not be.
  for (int raw = 0; raw <= 3; ++raw)
    EXPECT_TRUE(ui::IsRawEvent(static_cast<EventType>(raw)));
  EXPECT_FALSE(ui::IsRawEvent(EventType::None));
  EXPECT_FALSE(ui::IsRawEvent(EventType::Click));
}

TEST(EventTypesTest, RecordDefaults) {
  ui::EventArgs args;
  EXPECT_EQ(EventType::None, args.type);
  EXPECT_EQ(nullptr, args.sender);
  EXPECT_EQ(0, args.key_state);
  EXPECT_EQ(0, args.mouse_point.x);
}

}  // namespace
