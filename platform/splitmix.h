// SplitMix64: a small, fast generator whose sequence is the same on every machine.
#pragma once

#include <cstdint>

namespace kurpo {

struct SplitMix64 {
  uint64_t state = 0;

  uint64_t Next() {
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // Uniform in [0, 1): the top 53 bits as the fraction.
  double NextUnit() { return double(Next() >> 11) * 0x1.0p-53; }
};

}  // namespace kurpo
