// Gamepads through SDL's game controller support: pads come and go at any time, and their buttons
// and sticks become held keys and key-down events of the game (see pad_seats.h). The pads are read
// once per tick, by Update: left to itself, SDL would wake up every millisecond to look at them
// while the program waits for its next event.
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

  // Reads every pad and takes in at once what changed, so that a poll of held keys right after it
  // sees the pads as they are now. Key-downs it gives wait for TakeKeyDown.
  void Update(PadScreen screen);
  // The oldest key-down that Update left, with the screen it was given for; false when none.
  bool TakeKeyDown(int& keyCode, PadScreen& screen);

  void ReleaseAll() { seats_.ReleaseAll(); }
  bool Holds(int keyCode) const { return seats_.Holds(keyCode); }
  // The seat (0 or 1) of the pad with this SDL instance id, or -1.
  int SeatOf(SDL_JoystickID pad) const { return seats_.SeatOf(pad); }

  bool Started() const { return started_; }
  // True while SDL knows of a pad, which then needs reading at every tick.
  bool AnyPlugged() const { return started_ && SDL_NumJoysticks() > 0; }

  // Closes every pad and the subsystem; must come before SDL_Quit.
  void Close();

 private:
  void Open(int deviceIndex);
  void Forget(SDL_JoystickID pad);

  struct KeyDown {
    int keyCode = 0;
    PadScreen screen = PadScreen::Nowhere;
  };

  static constexpr size_t kOpenPads = PadSeats::kSeats + PadSeats::kWaiting;
  // A tick gives at most a few key-downs per pad; more than this many are dropped.
  static constexpr size_t kPendingKeys = 16;
  bool started_ = false;
  PadSeats seats_;
  std::array<SDL_GameController*, kOpenPads> open_{};
  std::array<KeyDown, kPendingKeys> pending_{};
  size_t pendingFirst_ = 0;
  size_t pendingCount_ = 0;
};

}  // namespace kurpo
