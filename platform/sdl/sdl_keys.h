// How the desktop's keys reach the game: SDL's keys as the game's virtual-key codes, and back.
#pragma once

#include <SDL.h>

namespace kurpo {

// The virtual-key code of a pressed key, or 0 for a key the game has no code for.
int VirtualKey(const SDL_Keysym& key);

// The physical key a held-key query for a virtual-key code looks at, or SDL_SCANCODE_UNKNOWN.
SDL_Scancode HeldScancode(int keyCode);

}  // namespace kurpo
