// The estimate of how far this seat's ticks run ahead of the other's: exact on a steady link, the
// slip taken counted out of it at once (else the seat would slip again on old samples and swing
// past the middle), at most one slip for each record sent, and none for the seat behind.
#include "net/tick_phase.h"

#include <gtest/gtest.h>

namespace kurpo::net {
namespace {

// Both seats offer tick t every 100 ms, the peer `peerLateMs` after this seat; records and round
// trips take `eachWayMs` each way.
void Feed(TickPhase& phase, int64_t from, int64_t ticks, int64_t peerLateMs, int64_t eachWayMs) {
  for (int64_t t = from; t < from + ticks; ++t) {
    const int64_t mineMs = t * 100 + phase.SlippedMs();
    phase.Sent(t, mineMs);
    phase.Arrived(t, t * 100 + peerLateMs + eachWayMs);
    phase.RoundTrip(2 * eachWayMs);
  }
}

TEST(NetTickPhaseTest, TellsHowFarAheadItRunsOnASteadyLink) {
  struct Case {
    int64_t peerLateMs, eachWayMs, ahead;
  };
  const Case cases[] = {{75, 75, 75}, {0, 75, 0}, {-40, 20, -40}, {30, 0, 30}};
  for (const Case& c : cases) {
    TickPhase phase;
    EXPECT_EQ(phase.AheadMs(), 0) << "nothing known yet";
    Feed(phase, 0, 3, c.peerLateMs, c.eachWayMs);
    EXPECT_EQ(phase.AheadMs(), c.ahead) << c.peerLateMs << " late, " << c.eachWayMs << " each way";
  }
}

TEST(NetTickPhaseTest, TheSeatAheadSlipsToTheMiddleOnceAndStaysThere) {
  TickPhase phase;
  Feed(phase, 0, 1, 120, 75);
  EXPECT_EQ(phase.TakeSlipMs(), TickPhase::kMostSlipPerTickMs);
  EXPECT_EQ(phase.TakeSlipMs(), 0) << "one slip for each record sent";
  EXPECT_EQ(phase.AheadMs(), 120 - TickPhase::kMostSlipPerTickMs)
      << "the slip counts at once, before new records show it";
  int64_t tick = 1;
  for (; tick < 10; ++tick) {
    Feed(phase, tick, 1, 120, 75);
    phase.TakeSlipMs();
  }
  EXPECT_EQ(phase.SlippedMs(), 120);
  for (; tick < 200; ++tick) {
    Feed(phase, tick, 1, 120, 75);
    EXPECT_EQ(phase.TakeSlipMs(), 0) << "tick " << tick;
  }
  EXPECT_EQ(phase.AheadMs(), 0);
}

TEST(NetTickPhaseTest, TheSeatBehindOrCentredNeverSlips) {
  for (const int64_t peerLateMs : {int64_t{-90}, int64_t{-5}, int64_t{0}, TickPhase::kCentredMs}) {
    TickPhase phase;
    for (int64_t tick = 0; tick < 50; ++tick) {
      Feed(phase, tick, 1, peerLateMs, 40);
      EXPECT_EQ(phase.TakeSlipMs(), 0) << peerLateMs << " ms late, tick " << tick;
    }
  }
}

}  // namespace
}  // namespace kurpo::net
