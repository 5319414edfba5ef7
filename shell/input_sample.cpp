// The tick's input record from the platform's held keys.
#include "shell/input_sample.h"

namespace kurpo {

InputRec SampleInput(int16_t players, Platform& platform) {
  return SampleKeys(players, [&platform](int keyCode) { return platform.KeyHeld(keyCode); });
}

}  // namespace kurpo
