// How far this machine's ticks run ahead of the other machine's, told from when the other's
// records arrive against when this side's records of the same ticks left, less half the round
// trip; and the slip that brings the one ahead back to the middle. A record sampled at tick t must
// reach the other machine by its tick t + d: with the two schedules centred on each other each
// side has half of what is left of d ticks after the round trip, and neither waits first. Only the
// side that is ahead slips, so the two do not chase each other. Plain arithmetic on the times the
// caller passes in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kurpo::net {

class TickPhase {
 public:
  // The estimate averages the last this many records and round trips. A message sent after
  // another never arrives before it, so the lockstep sends each ping after its tick's record:
  // jitter then makes round trips a little longer than two records' trips, and both sides think
  // themselves a little less ahead than they are, rather than both slipping after each other.
  static constexpr int kSamples = 16;
  // Ahead by less than this counts as centred: the estimate's noise under jitter.
  static constexpr int64_t kCentredMs = 4;
  // A guest starts about a one-way trip after its host, whose first ticks wait until it has
  // slipped that far: the slip is taken whole, up to this much a tick.
  static constexpr int64_t kMostSlipPerTickMs = 50;

  // This side's record of `tick` left now.
  void Sent(int64_t tick, int64_t nowMs);
  // The peer's record of `tick` arrived now.
  void Arrived(int64_t tick, int64_t nowMs);
  void RoundTrip(int64_t ms);

  // Milliseconds this side's ticks run ahead of the peer's (below 0: behind); 0 until a record
  // has come each way and a round trip.
  int64_t AheadMs() const;
  // How much later this side's tick schedule moves now; at most once for each record sent. The
  // caller moves it by exactly that much before the next tick.
  int64_t TakeSlipMs();
  // The whole slip taken so far.
  int64_t SlippedMs() const { return slippedMs_; }

 private:
  // The peer's records may run this far ahead of ours, and ours ahead of the peer's.
  static constexpr int kPending = 32;
  struct Pair {
    int64_t tick = -1;
    int64_t sentMs = 0;  // less the slip taken before it left
    int64_t arrivedMs = 0;
    bool sent = false;
    bool arrived = false;
  };
  // The last kSamples values and their mean.
  struct Window {
    std::array<int64_t, kSamples> values{};
    int count = 0;
    int64_t sum = 0;
    void Add(int64_t value);
    int64_t Mean() const;
  };
  Pair& At(int64_t tick);
  void Complete(Pair& pair);

  std::array<Pair, kPending> pairs_{};
  // The peer's record's arrival less our record's leaving of the same tick, as if nothing had
  // slipped here.
  Window late_;
  Window trips_;
  int64_t slippedMs_ = 0;
  bool mayTake_ = false;
};

}  // namespace kurpo::net
