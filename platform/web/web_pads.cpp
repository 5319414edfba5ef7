// The browser's pads in the standard mapping: buttons 12 to 15 the D-pad, 0 the lower face button,
// 9 Start; axes 0 and 1 the left stick, -1 to 1. The page's script copies just those out of
// navigator.getGamepads(): a pad may have any number of buttons and axes.
#include "platform/web/web_pads.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace kurpo::web {

namespace {

constexpr std::array<int32_t, kPadButtons> kStandardButton = {12, 13, 14, 15, 0, 9};

// clang-format off
// Copies, of the pad in a slot, its id, whether each button named in buttons is pressed, and its
// first axisCount axes, and nothing else of it however many buttons and axes it has; 0 when no
// pad is there (web_page.js).
EM_JS(int, PageReadPad, (int slot, char* id, int idSize, const int32_t* buttons, int buttonCount,
                         int32_t* pressed, double* axes, int axisCount), {
  return KurpoPage.readPad(slot, id, idSize, buttons, buttonCount, pressed, axes, axisCount);
});
// The slots below `slots` that hold a pad, bit n for slot n, from one look at the browser's pads.
EM_JS(int, PagePadSlots, (int slots), { return KurpoPage.padSlots(slots); });
// clang-format on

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
  // Most pages have no pad: one look finds the slots worth reading.
  static_assert(kSlots < 31, "a slot is a bit of an int");
  const int occupied = PagePadSlots(kSlots);
  for (int slot = 0; slot < kSlots; ++slot) {
    Reading& reading = readings_[size_t(slot)];
    std::array<char, 64> id{};
    std::array<int32_t, kPadButtons> pressed{};
    std::array<double, 2> axes{};
    const bool present = (occupied & (1 << slot)) != 0 &&
                         PageReadPad(slot, id.data(), int(id.size()), kStandardButton.data(),
                                     int(kStandardButton.size()), pressed.data(), axes.data(),
                                     int(axes.size())) != 0;
    const uint32_t name = present ? HashOf(id.data()) : 0;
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
    for (size_t b = 0; b < kStandardButton.size(); ++b)
      reading.buttons[b] = pressed[b] != 0;
    reading.x = AxisValue(axes[0]);
    reading.y = AxisValue(axes[1]);
  }
}

}  // namespace kurpo::web
