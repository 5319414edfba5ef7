// A key-down event as SDL delivers it, for tests of the keys that belong to the window.
#pragma once

#include <SDL.h>

namespace kurpo::testing {

inline SDL_KeyboardEvent Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_KeyboardEvent key;
  SDL_zero(key);
  key.type = SDL_KEYDOWN;
  key.keysym.sym = sym;
  key.keysym.mod = mod;
  key.repeat = repeat;
  return key;
}

}  // namespace kurpo::testing
