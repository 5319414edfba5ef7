// The browser's pads in the standard mapping: buttons 12 to 15 the D-pad, 0 the lower face button,
// 9 Start; axes 0 and 1 the left stick, -1 to 1.
#include "platform/web/web_pads.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace kurpo::web {

namespace {

constexpr std::array<int, kPadButtons> kStandardButton = {12, 13, 14, 15, 0, 9};

uint32_t HashOf(std::string_view text) {
  uint32_t hash = 2166136261u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

int AxisValue(double value) {
  if (!std::isfinite(value)) return 0;
  return int(std::lround(std::fmax(-1.0, std::fmin(1.0, value)) * 32767.0));
}

}  // namespace

bool WebPads::AnyKnown() const {
  return std::any_of(readings_.begin(), readings_.end(),
                     [](const Reading& reading) { return reading.pad >= 0; });
}

bool WebPads::TimeToLook() {
  if (LookDue()) {
    ticksToLook_ = kTicksBetweenLooks - 1;
    return true;
  }
  --ticksToLook_;
  return false;
}

void WebPads::Sample() {
  const bool sampled = emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS;
  const int count = sampled ? emscripten_get_num_gamepads() : 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    Reading& reading = readings_[size_t(slot)];
    EmscriptenGamepadEvent state{};
    const bool present = slot < count &&
                         emscripten_get_gamepad_status(slot, &state) == EMSCRIPTEN_RESULT_SUCCESS &&
                         state.connected != 0;
    const uint32_t name = present ? HashOf(state.id) : 0;
    if (reading.pad >= 0 && (!present || name != reading.name)) {
      seats_.Detach(reading.pad);
      reading = Reading{};
    }
    if (!present) continue;
    if (reading.pad < 0) {
      // Each pad that comes gets a number never used before, so a pad in a slot another has left
      // is a new pad to the seats.
      reading.pad = nextPad_++;
      reading.name = name;
      seats_.Attach(reading.pad);
    }
    for (size_t b = 0; b < kStandardButton.size(); ++b) {
      const int index = kStandardButton[b];
      reading.buttons[b] = index < state.numButtons && state.digitalButton[index] != 0;
    }
    reading.x = state.numAxes > 0 ? AxisValue(state.axis[0]) : 0;
    reading.y = state.numAxes > 1 ? AxisValue(state.axis[1]) : 0;
  }
}

}  // namespace kurpo::web
