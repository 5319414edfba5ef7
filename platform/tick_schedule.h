// The absolute schedule of the 100 ms tick: tick n falls due n x 100 ms after the start, so a late
// tick does not delay the ones after it, and ticks missed while the program was busy are skipped,
// never made up in a burst. Plain arithmetic on the caller's clock, shared by platforms.
#pragma once

#include <algorithm>
#include <cstdint>

namespace kurpo {

class TickSchedule {
 public:
  static constexpr int64_t kTickMicroseconds = 100'000;

  // Microseconds from `now` (since the start) until the next tick whose number is a multiple of
  // `every` falls due; 0 when the next tick is due already, whatever its number.
  int64_t Until(int64_t now, int64_t every = 1) const {
    now -= slip_;
    if (now >= next_ * kTickMicroseconds) return 0;
    const int64_t tick = (next_ + every - 1) / every * every;
    return tick * kTickMicroseconds - now;
  }
  // Takes the tick that is due, and skips those missed since.
  void Take(int64_t now) { next_ = NextAfter(next_ + 1, now - slip_); }
  // Moves past the ticks that fell due while no one had a use for them.
  void SkipPast(int64_t now) { next_ = NextAfter(next_, now - slip_); }
  // Moves every tick from the next on this much later, as a game on two machines does to keep
  // its ticks centred on the other machine's.
  void Slip(int64_t microseconds) { slip_ += microseconds; }
  int64_t Next() const { return next_; }

 private:
  static int64_t NextAfter(int64_t tick, int64_t now) {
    return std::max(tick, now / kTickMicroseconds + 1);
  }

  int64_t next_ = 1;  // the number of the next tick due
  int64_t slip_ = 0;  // how much later than n x 100 ms tick n falls due
};

}  // namespace kurpo
