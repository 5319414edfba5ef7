// What the players hold during one tick: the only input the rules read. Keys, pads, a recording and
// the network all come down to this record, sampled once before the tick's rules run.
#pragma once

#include <cstdint>

namespace kurpo {

// The five controls of one fish.
enum class Control : uint8_t { Up, Down, Left, Right, Blow };
constexpr int kControls = 5;

// Bit 5 × player + control: player 1's five controls, then player 2's; the top six bits stay 0.
struct InputRec {
  uint16_t Held = 0;

  bool operator==(const InputRec&) const = default;
};

constexpr uint16_t kInputBits = uint16_t((1U << (2 * kControls)) - 1);

constexpr uint16_t InputBit(int16_t player, Control control) {
  return uint16_t(1U << (player * kControls + int(control)));
}

constexpr bool Holds(InputRec input, int16_t player, Control control) {
  return (input.Held & InputBit(player, control)) != 0;
}

}  // namespace kurpo
