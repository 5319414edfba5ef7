// What must hold of the world between two ticks of any game: every field in its range, every fish
// inside the sea, the spawn script on a group boundary, and every chain holding its own tail.
#pragma once

#include <array>
#include <string>

#include "sim/world.h"

namespace kurpo::soak {

class WorldWatch {
 public:
  // Call once right after the new game, before its first tick.
  void Start(const Frm_mainO& game);
  // The first broken rule after a tick, or an empty string.
  std::string AfterTick(const Frm_mainO& game);

 private:
  // Whether the chain in each slot has run its spawn step: only such a chain owns a tail.
  std::array<bool, 11> spawned_{};
  std::array<int16_t, 11> lastState_{};
};

}  // namespace kurpo::soak
