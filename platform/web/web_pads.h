// Gamepads in the page, read through the Gamepad API (navigator.getGamepads) once per tick and fed
// to the pads' seats (platform/pad_seats.h), which turn them into held keys and key-down events as
// on the desktop. Browsers show a pad to a page only after one of its buttons is pressed there, and
// give a slot that a pad has left to the next pad that comes. Reading the pads costs about a fifth
// of what a tick's rules and drawing cost, so while the page knows of no pad it looks once a
// second, and at once when the browser says that one has come.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pad_seats.h"

namespace kurpo::web {

class WebPads {
 public:
  // Reads every pad and takes in what changed. Each key-down the pads give goes to add.
  template <typename AddKeyDown>
  void Update(PadScreen screen, AddKeyDown add) {
    if (!TimeToLook()) return;
    Sample();
    for (int slot = 0; slot < kSlots; ++slot) {
      const Reading& now = readings_[size_t(slot)];
      if (now.pad < 0) continue;
      for (int b = 0; b < kPadButtons; ++b) {
        const int keyCode = seats_.Press(now.pad, PadButton(b), now.buttons[size_t(b)], screen);
        if (keyCode != 0) add(keyCode);
      }
      if (const int keyCode = seats_.Move(now.pad, PadAxis::X, now.x, screen); keyCode != 0)
        add(keyCode);
      if (const int keyCode = seats_.Move(now.pad, PadAxis::Y, now.y, screen); keyCode != 0)
        add(keyCode);
    }
  }

  // The next Update reads the pads: the browser has shown the page a pad, or the page, with no
  // use for its ticks, wakes only for a look now and then.
  void LookNext() { ticksToLook_ = 0; }
  void ReleaseAll() { seats_.ReleaseAll(); }
  bool Holds(int keyCode) const { return seats_.Holds(keyCode); }
  // The next Update reads the pads: one is known, or a look is due.
  bool LookDue() const { return AnyKnown() || ticksToLook_ == 0; }

  static constexpr int kTicksBetweenLooks = 10;

 private:
  static constexpr int kSlots = 8;

  struct Reading {
    int32_t pad = -1;   // the pad's own number while one is in the slot
    uint32_t name = 0;  // a hash of the pad's id, to tell a new pad in a reused slot
    std::array<bool, kPadButtons> buttons{};
    int x = 0;
    int y = 0;
  };

  bool AnyKnown() const;
  // Every tick while a pad is known; otherwise the first tick and every tenth after it.
  bool TimeToLook();
  // Takes the browser's present reading of every slot, attaching and detaching pads on the way.
  void Sample();

  PadSeats seats_;
  std::array<Reading, kSlots> readings_{};
  int32_t nextPad_ = 0;
  int ticksToLook_ = 0;
};

}  // namespace kurpo::web
