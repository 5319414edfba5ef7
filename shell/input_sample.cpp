// The tick's input record from the platform's held keys, and from the controls it holds by other
// means (touch controls on the screen), seat by seat.
#include "shell/input_sample.h"

namespace kurpo {

InputRec SampleInput(int16_t players, Platform& platform) {
  InputRec input =
      SampleKeys(players, [&platform](int keyCode) { return platform.KeyHeld(keyCode); });
  for (int16_t seat = 0; seat < players && seat < 2; ++seat)
    input.Held = uint16_t(input.Held | PlayerBits(seat, platform.ControlsHeld(seat)));
  return input;
}

uint8_t SampleOwnControls(Platform& platform) {
  return uint8_t(SampleInput(1, platform).Held & ((1U << kControls) - 1));
}

}  // namespace kurpo
