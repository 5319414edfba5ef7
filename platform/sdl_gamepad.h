// Gamepads through SDL's game controller support: pads come and go at any time, and their buttons
// and sticks become held keys and key-down events of the game (see pad_seats.h).
#pragma once

#include <SDL.h>

#include <array>

#include "platform/pad_seats.h"

namespace kurpo {

class SdlGamepads {
 public:
  // Opens SDL's controller subsystem; without it the game simply has no pads.
  SdlGamepads();
  ~SdlGamepads() { Close(); }
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // Takes SDL's controller events (others are left alone). Returns the virtual-key code of the
  // key-down event the pad gives on this screen, or 0.
  int Handle(const SDL_Event& raw, PadScreen screen);

  void ReleaseAll() { seats_.ReleaseAll(); }
  bool Holds(int keyCode) const { return seats_.Holds(keyCode); }
  // The seat (0 or 1) of the pad with this SDL instance id, or -1.
  int SeatOf(SDL_JoystickID pad) const { return seats_.SeatOf(pad); }

  // Closes every pad and the subsystem; must come before SDL_Quit.
  void Close();

 private:
  void Open(int deviceIndex);
  void Forget(SDL_JoystickID pad);

  static constexpr size_t kOpenPads = PadSeats::kSeats + PadSeats::kWaiting;
  bool started_ = false;
  PadSeats seats_;
  std::array<SDL_GameController*, kOpenPads> open_{};
};

}  // namespace kurpo
