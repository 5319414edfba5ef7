// The game window's auto-repeated key presses, taken out of the X queue before SDL reads them. The
// game window has no use for them, and SDL answers every key press by writing the window's
// user-time property, which the X server answers with a notice of its own: a second wake of the
// program and of the server for each repeat of a held key. X11 only; elsewhere it does nothing.
#pragma once

#include <SDL.h>

#include <array>

namespace kurpo {

class SdlKeyRepeats {
 public:
  // Starts watching the key presses for this window; SDL then reports every X event it handles.
  void Watch(SDL_Window* window);
  void Forget() { window_ = 0; }
  // Takes in an X event SDL has handled: which keys are down, and which no longer.
  void Saw(const SDL_Event& raw);
  // The window lost the keyboard: keys released meanwhile sent nothing here.
  void ReleaseAll() { down_.fill(false); }
  // Takes every auto-repeat for the watched window out of what the X connection has received;
  // true when that was all it had, so that SDL has nothing to read.
  bool Drop();

 private:
  void* display_ = nullptr;
  unsigned long window_ = 0;
  std::array<bool, 256> down_{};  // by X key code, as SDL last saw them
};

}  // namespace kurpo
