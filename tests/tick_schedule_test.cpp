// The tick's absolute schedule: when the next tick falls due, what a late or a missed tick does to
// the ones after it, and where ticks start again after a time nobody wanted them.
#include "platform/tick_schedule.h"

#include <gtest/gtest.h>

namespace kurpo::testing {
namespace {

constexpr int64_t kMs = 1000;

TEST(TickScheduleTest, TheWaitRunsToTheNextTickOnTheSchedule) {
  struct Case {
    int64_t now;
    int64_t every;
    int64_t wait;
  };
  const Case cases[] = {
      {0, 1, 100 * kMs},         {30 * kMs, 1, 70 * kMs}, {99'999, 1, 1},
      {100 * kMs, 1, 0},         {250 * kMs, 1, 0},  // due, however late
      {30 * kMs, 10, 970 * kMs},                     // the tenth tick, at one second
      {100 * kMs, 10, 0},  // the first tick is due: counted whatever its number
  };
  for (const Case& c : cases) {
    const TickSchedule schedule;
    EXPECT_EQ(schedule.Until(c.now, c.every), c.wait) << "at " << c.now << " every " << c.every;
  }
}

TEST(TickScheduleTest, ALateTickDelaysNoneAfterItAndMissedOnesAreSkipped) {
  TickSchedule schedule;
  schedule.Take(104 * kMs);  // tick 1, 4 ms late
  EXPECT_EQ(schedule.Next(), 2);
  EXPECT_EQ(schedule.Until(104 * kMs), 96 * kMs) << "tick 2 keeps its place at 200 ms";

  schedule.Take(530 * kMs);  // tick 2 taken at 530 ms: 3, 4 and 5 are gone
  EXPECT_EQ(schedule.Next(), 6);
  EXPECT_EQ(schedule.Until(530 * kMs), 70 * kMs);
  EXPECT_EQ(schedule.Until(600 * kMs), 0);
}

TEST(TickScheduleTest, TicksNobodyWantedAreSkippedAndTheNextKeepsItsPlace) {
  struct Case {
    int64_t now;
    int64_t next;
  };
  // Ticks wanted again at `now`: the first comes at the next place after it, never at once.
  const Case cases[] = {{50 * kMs, 1}, {100 * kMs, 2}, {1'234 * kMs, 13}, {1'299'999, 13}};
  for (const Case& c : cases) {
    TickSchedule schedule;
    schedule.SkipPast(c.now);
    EXPECT_EQ(schedule.Next(), c.next) << "at " << c.now;
    EXPECT_GT(schedule.Until(c.now), 0) << "at " << c.now;
  }
}

TEST(TickScheduleTest, ASlipMovesTheTicksFromTheNextOnLaterAndAddsUp) {
  TickSchedule schedule;
  schedule.Take(100 * kMs);
  schedule.Slip(5 * kMs);
  EXPECT_EQ(schedule.Until(150 * kMs), 55 * kMs) << "tick 2 moved to 205 ms";
  EXPECT_EQ(schedule.Until(204 * kMs), 1 * kMs);
  schedule.Take(205 * kMs);
  schedule.Slip(3 * kMs);
  EXPECT_EQ(schedule.Until(205 * kMs), 103 * kMs) << "tick 3 at 308 ms";
  // A tick taken late skips what it missed on the moved schedule, not the first.
  schedule.Take(520 * kMs);
  EXPECT_EQ(schedule.Next(), 6);
  EXPECT_EQ(schedule.Until(520 * kMs), 88 * kMs);
}

}  // namespace
}  // namespace kurpo::testing
