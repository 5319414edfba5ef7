// The estimate of how far this side's ticks run ahead of the peer's, and the slip from it.
#include "net/tick_phase.h"

#include <algorithm>

namespace kurpo::net {

void TickPhase::Window::Add(int64_t value) {
  int64_t& slot = values[size_t(count % kSamples)];
  if (count >= kSamples) sum -= slot;
  slot = value;
  sum += value;
  ++count;
}

int64_t TickPhase::Window::Mean() const {
  return sum / std::min(count, kSamples);
}

TickPhase::Pair& TickPhase::At(int64_t tick) {
  Pair& pair = pairs_[size_t(tick % kPending)];
  if (pair.tick != tick) pair = Pair{.tick = tick};
  return pair;
}

void TickPhase::Sent(int64_t tick, int64_t nowMs) {
  Pair& pair = At(tick);
  pair.sent = true;
  pair.sentMs = nowMs - slippedMs_;
  mayTake_ = true;
  Complete(pair);
}

void TickPhase::Arrived(int64_t tick, int64_t nowMs) {
  Pair& pair = At(tick);
  pair.arrived = true;
  pair.arrivedMs = nowMs;
  Complete(pair);
}

void TickPhase::Complete(Pair& pair) {
  if (!pair.sent || !pair.arrived) return;
  late_.Add(pair.arrivedMs - pair.sentMs);
  pair.tick = -1;
}

void TickPhase::RoundTrip(int64_t ms) {
  trips_.Add(ms);
}

int64_t TickPhase::AheadMs() const {
  if (late_.count == 0 || trips_.count == 0) return 0;
  // Twice over, so that halving the round trip loses nothing to rounding.
  return (2 * (late_.Mean() - slippedMs_) - trips_.Mean()) / 2;
}

int64_t TickPhase::TakeSlipMs() {
  if (!mayTake_) return 0;
  mayTake_ = false;
  const int64_t ahead = AheadMs();
  if (ahead <= kCentredMs) return 0;
  const int64_t slip = std::min(ahead, kMostSlipPerTickMs);
  slippedMs_ += slip;
  return slip;
}

}  // namespace kurpo::net
