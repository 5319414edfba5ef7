// What the players hold during one tick: the only input the rules read. Keys, pads, a recording and
// the network all come down to this record, sampled once before the tick's rules run.
#pragma once

#include <cstdint>

#include "base/control.h"

namespace kurpo {

// The five controls of one fish (Control, kControls) are named in base/, where the platforms that
// hold them and the network that carries them see them too.

// Bit 5 × player + control: player 1's five controls, then player 2's; the top six bits stay 0.
struct InputRec {
  uint16_t Held = 0;

  bool operator==(const InputRec&) const = default;
};

constexpr uint16_t kInputBits = uint16_t((1U << (2 * kControls)) - 1);

constexpr uint16_t InputBit(int16_t player, Control control) {
  return uint16_t(1U << (player * kControls + int(control)));
}

// A seat's controls, bits in Control order (as a platform's ControlsHeld gives them), as that
// player's bits of the record.
constexpr uint16_t PlayerBits(int16_t player, uint8_t controls) {
  return uint16_t((controls & ((1U << kControls) - 1)) << (player * kControls));
}

constexpr bool Holds(InputRec input, int16_t player, Control control) {
  return (input.Held & InputBit(player, control)) != 0;
}

}  // namespace kurpo
