// Random play that a seed fixes: held keys that persist for a few ticks, and bursts of blowing.
// The same seed gives the same keys, so a game's seed, players and start group replay it.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/splitmix.h"
#include "sim/world.h"

namespace kurpo::soak {

// The ten play keys, player 0's five then player 1's; bit k of a tick's keys is kPlayKeys[k].
constexpr std::array<int, 10> kPlayKeys = {
    vk::Y, vk::N, vk::G, vk::J, vk::Z, vk::Numpad8, vk::Numpad2, vk::Numpad4, vk::Numpad6, vk::Up};

class RandomKeys {
 public:
  explicit RandomKeys(uint64_t seed) { generator_.state = seed ^ 0x6B65797300000000ULL; }

  // The keys held during the next tick.
  uint16_t Next() {
    uint16_t held = 0;
    for (size_t k = 0; k < kPlayKeys.size(); ++k) {
      if (left_[k] == 0) {
        const bool blow = k % 5 == 4;
        // Blowing comes in bursts of up to thirty ticks; steering keys are held up to eight.
        const double r = generator_.NextUnit();
        down_[k] = r < (blow ? 0.35 : 0.3);
        left_[k] = 1 + int(generator_.NextUnit() * (blow ? 30 : 8));
      }
      --left_[k];
      if (down_[k]) held = uint16_t(held | (1U << k));
    }
    return held;
  }

 private:
  SplitMix64 generator_;
  std::array<bool, 10> down_{};
  std::array<int, 10> left_{};
};

inline void HoldKeys(HeadlessPlatform& platform, uint16_t held) {
  platform.ReleaseAllKeys();
  for (size_t k = 0; k < kPlayKeys.size(); ++k) {
    if ((held >> k & 1U) != 0) platform.SetKeyHeld(kPlayKeys[k], true);
  }
}

// Writes the keys of ticks 1..keys.size() in kurpo-trace's keys format; false if it cannot.
inline bool WriteKeys(const std::string& path, const std::vector<uint16_t>& keys) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  for (size_t t = 0; t < keys.size(); ++t) {
    if (keys[t] == 0) continue;
    std::fprintf(file, "%zu", t + 1);
    for (size_t k = 0; k < kPlayKeys.size(); ++k) {
      if ((keys[t] >> k & 1U) != 0) std::fprintf(file, " %d", kPlayKeys[k]);
    }
    std::fprintf(file, "\n");
  }
  return std::fclose(file) == 0;
}

}  // namespace kurpo::soak
