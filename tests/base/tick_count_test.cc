/*
 * Tests TickCount with a fake millisecond clock that SetUp installs and TearDown removes, so every
 * reading is exact. Now must scale milliseconds to microseconds, carry into the high bits when the
 * 32-bit reading goes backwards, and not carry on a repeated reading. The last tests use the real
 * clock and TimeDelta arithmetic.
 */
#include "base/time/tick_count.h"

#include <windows.h>

#include <cstdint>

#include "gtest/gtest.h"

namespace {

uint32_t g_fake_ms = 0;
uint32_t FakeClock() { return g_fake_ms; }

class TickCountTest : public ::testing::Test {
 protected:
  void SetUp() override { velt::TickCount::SetMillisecondClockForTesting(&FakeClock); }
  void TearDown() override { velt::TickCount::SetMillisecondClockForTesting(nullptr); }
};

TEST_F(TickCountTest, IsTheMillisecondClockInMicroseconds) {
  g_fake_ms = 1234;
  EXPECT_EQ(velt::TickCount::Now().ToMicroseconds(), 1234000);
}

TEST_F(TickCountTest, KeepsIncreasingAcrossThe32BitWrap) {
  // Going from 0xFFFFFFF0 to 0x10 is 16 ms up to the wrap plus 16 ms past it, which is 0x20 ms
  // forward, not a huge jump back.
  g_fake_ms = 0xFFFFFFF0u;
  const int64_t before = velt::TickCount::Now().ToMicroseconds();
  g_fake_ms = 0x10;
  const int64_t after = velt::TickCount::Now().ToMicroseconds();
  EXPECT_EQ(after - before, 0x20 * 1000);
  g_fake_ms = 0x20;
  EXPECT_EQ(velt::TickCount::Now().ToMicroseconds() - after, 0x10 * 1000);
  // A second wrap carries again.
  g_fake_ms = 0xFFFFFFFFu;
  const int64_t late = velt::TickCount::Now().ToMicroseconds();
  g_fake_ms = 0;
  EXPECT_EQ(velt::TickCount::Now().ToMicroseconds() - late, 1000);
  // Two wraps put 2 << 32 ms in the high part and the reading is 0, so Now is 2^33 ms expressed in
  // microseconds.
  EXPECT_EQ(velt::TickCount::Now().ToMicroseconds(), (int64_t{2} << 32) * 1000);
}

TEST_F(TickCountTest, RepeatedReadingsDoNotCarry) {
  // An unchanged reading must not count as a wrap, or every repeated Now would add 2^32 ms.
  g_fake_ms = 500;
  const int64_t first = velt::TickCount::Now().ToMicroseconds();
  EXPECT_EQ(velt::TickCount::Now().ToMicroseconds(), first);
}

TEST(TickCountRealTest, RealClockMovesForward) {
  const velt::TickCount start = velt::TickCount::Now();
  Sleep(30);
  const velt::TimeDelta elapsed = velt::TickCount::Now() - start;
  // The bounds are loose because Sleep and the tick clock are coarse.
  EXPECT_GE(elapsed.ToMilliseconds(), 20);
  EXPECT_LT(elapsed.ToMilliseconds(), 5000);
}

TEST(TimeDeltaTest, Conversions) {
  EXPECT_EQ(velt::TimeDelta::FromMilliseconds(1500).ToMicroseconds(), 1500000);
  EXPECT_EQ(velt::TimeDelta::FromSeconds(2).ToMilliseconds(), 2000);
  // 999 µs truncates to 0 ms rather than rounding to 1.
  EXPECT_EQ(velt::TimeDelta::FromMicroseconds(999).ToMilliseconds(), 0);
  EXPECT_LT(velt::TimeDelta::FromMilliseconds(1), velt::TimeDelta::FromMicroseconds(1001));
  EXPECT_EQ((velt::TickCount::FromMicroseconds(10) + velt::TimeDelta::FromMicroseconds(5))
                .ToMicroseconds(),
            15);
}

}  // namespace
