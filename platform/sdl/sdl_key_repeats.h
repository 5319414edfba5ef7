// The game window's auto-repeated key presses, taken out of the X queue before SDL reads them. The
// game window has no use for them, and SDL answers every key press by writing the window's
// user-time property, which the X server answers with a notice of its own: a second wake of the
// program and of the server for each repeat of a held key. X11 only; elsewhere it does nothing.
#pragma once

#include <SDL.h>

#include <array>

namespace kurpo {

// One look along the X queue from its head, key event by key event: with detectable auto-repeat,
// which SDL asks for, a held key sends presses and no releases until it is let go, so a press of a
// key that is down already is a repeat. A key is down by what SDL has handled (`down`, by X key
// code) and by what stands in the queue ahead of the press.
class KeyRepeatLook {
 public:
  explicit KeyRepeatLook(const std::array<bool, 256>& down) : down_(down) {}
  // Takes the next key event in the queue; true for a press that repeats a key already down.
  bool Repeats(bool press, unsigned keyCode) {
    const unsigned key = keyCode & 0xFFu;
    if (!press) {
      released_[key] = true;
      pressed_[key] = false;
      return false;
    }
    if ((down_[key] && !released_[key]) || pressed_[key]) return true;
    pressed_[key] = true;
    return false;
  }

 private:
  const std::array<bool, 256>& down_;
  std::array<bool, 256> released_{};
  std::array<bool, 256> pressed_{};
};

class SdlKeyRepeats {
 public:
  // Starts watching the key presses for this window; SDL then reports every X event it handles.
  void Watch(SDL_Window* window);
  void Forget() { window_ = 0; }
  // Takes in an X event SDL has handled: which keys are down, and which no longer.
  void Saw(const SDL_Event& raw);
  // The window lost the keyboard: keys released meanwhile sent nothing here.
  void ReleaseAll() { down_.fill(false); }
  // Takes every auto-repeat for the watched window out of what the X connection has received,
  // reading the connection first with `read` (it had something to read); true when the repeats
  // were all it had, so that SDL has nothing to read. Only the read, if asked, reaches the server.
  bool Drop(bool read);
  // Drop looks at the X connection: a window is watched, on X.
  bool Watching() const;
  // The last Drop found nothing at all on the X connection.
  bool NothingCame() const { return nothingCame_; }
  // A key of the keyboard is down, as SDL last saw it.
  bool AnyKeyDown() const;

 private:
  void* display_ = nullptr;
  unsigned long window_ = 0;
  std::array<bool, 256> down_{};  // by X key code, as SDL last saw them
  bool nothingCame_ = false;
};

}  // namespace kurpo
