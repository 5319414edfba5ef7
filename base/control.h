// The five controls of one fish, in the order of their bits wherever they are held: in a
// platform's ControlsHeld, in the tick's input record and in the network's records alike.
#pragma once

#include <cstdint>

namespace kurpo {

enum class Control : uint8_t { Up, Down, Left, Right, Blow };
constexpr int kControls = 5;

constexpr uint8_t ControlBit(Control control) {
  return uint8_t(1U << int(control));
}

}  // namespace kurpo
