// Fullscreen for the game window: the keys that toggle it, and the frame blown up by a whole
// number on a black screen, each game pixel a square block, never smoothed.
#pragma once

#include <SDL.h>

namespace kurpo {

enum class WindowKey {
  Game,              // the game's own key
  ToggleFullscreen,  // F11, or Enter with Alt held
  Swallow,           // a repeat of a toggling key: the window's, not the game's, and no toggle
};

WindowKey ClassifyWindowKey(const SDL_KeyboardEvent& key);

// Where a frame of frameW x frameH goes on a screen of screenW x screenH: the largest whole-number
// scale that fits (1 when even the plain frame does not), centred.
SDL_Rect ScaledFrame(int screenW, int screenH, int frameW, int frameH);

// Puts the window into fullscreen on the screen it is on, or back to windowW x windowH in the
// middle of that screen. False if nothing changed.
bool SetFullscreen(SDL_Window* window, bool on, int windowW, int windowH);

// Paints the target black and puts the frame on it at ScaledFrame, nearest-neighbour. Both
// surfaces should share one pixel format, so SDL stretches without converting.
bool PresentScaled(SDL_Surface* frame, SDL_Surface* target);

}  // namespace kurpo
