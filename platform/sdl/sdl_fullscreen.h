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

// Whether the window sits in a window manager's frame rather than straight on the root. A manager
// that ends puts the windows it framed back on the root, and takes its fullscreen with it.
bool InFrame(SDL_Window* window);

// Whether the window-system event is one of those that come when the window leaves its frame.
bool FrameMayHaveGone(const SDL_SysWMmsg& message, SDL_Window* window);

// Takes the window out of a fullscreen that no one keeps any more, back to windowW x windowH in the
// middle of its screen.
void DropFullscreen(SDL_Window* window, int windowW, int windowH);

// Paints the target black and puts the frame on it at ScaledFrame, nearest-neighbour. Both
// surfaces should share one pixel format, so SDL stretches without converting.
bool PresentScaled(SDL_Surface* frame, SDL_Surface* target);

}  // namespace kurpo
