// What the game asks of the window manager beyond what SDL's window flags say.
#pragma once

#include <SDL.h>

namespace kurpo {

// Asks for a window that can be moved and closed but not minimised, maximised or resized.
// Does nothing where the window system has no such hints.
void OfferMoveAndCloseOnly(SDL_Window* window);

}  // namespace kurpo
