// What the game asks of the window manager beyond what SDL's window flags say.
#pragma once

#include <SDL.h>

namespace kurpo {

// Asks for a window that can be moved and closed but not minimised, maximised or resized.
// Does nothing where the window system has no such hints.
void OfferMoveAndCloseOnly(SDL_Window* window);

// Maps a window that is about to be shown, asking again each quarter second, for up to three
// seconds, while the window manager has not mapped it. A window manager that is still starting may
// lose the request, and SDL's own show waits for the map with no time limit. Call it just before
// SDL_ShowWindow, which then finds the window mapped. Does nothing where the window system is not
// X, or when the window is shown already.
void MapForShowing(SDL_Window* window);

}  // namespace kurpo
