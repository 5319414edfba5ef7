// When each chunk of one direction of the delay proxy leaves: its arrival plus a delay drawn
// uniformly from mean +- jitter, but never before the chunk ahead of it, so that a stream's bytes
// keep their order however the delays fall. Plain arithmetic on the caller's microseconds.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/splitmix.h"

namespace kurpo::testing {

class DelayLine {
 public:
  DelayLine(int64_t meanUs, int64_t jitterUs, uint64_t seed)
      : meanUs_(meanUs), jitterUs_(std::clamp<int64_t>(jitterUs, 0, meanUs)), random_{seed} {}

  // The moment a chunk that arrived at `arrivedUs` leaves; arrivals come in order.
  int64_t Leave(int64_t arrivedUs) {
    const int64_t jitter =
        jitterUs_ == 0 ? 0 : int64_t(random_.Next() % uint64_t(2 * jitterUs_ + 1)) - jitterUs_;
    last_ = std::max(last_, arrivedUs + meanUs_ + jitter);
    return last_;
  }

 private:
  int64_t meanUs_;
  int64_t jitterUs_;  // at most the mean, so that no chunk leaves before it came
  SplitMix64 random_;
  int64_t last_ = INT64_MIN;
};

}  // namespace kurpo::testing
