// Fullscreen keys and the whole-number scaling of the frame.
#include "platform/sdl_fullscreen.h"

#include <algorithm>

namespace kurpo {

WindowKey ClassifyWindowKey(const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_RETURN2;
  const bool toggles = sym == SDLK_F11 || (enter && (key.keysym.mod & KMOD_ALT) != 0);
  if (!toggles) return WindowKey::Game;
  // Holding the key must not flicker between the two.
  return key.repeat != 0 ? WindowKey::Swallow : WindowKey::ToggleFullscreen;
}

SDL_Rect ScaledFrame(int screenW, int screenH, int frameW, int frameH) {
  int scale = 1;
  if (frameW > 0 && frameH > 0) scale = std::max(1, std::min(screenW / frameW, screenH / frameH));
  const int w = frameW * scale;
  const int h = frameH * scale;
  return SDL_Rect{(screenW - w) / 2, (screenH - h) / 2, w, h};
}

bool PresentScaled(SDL_Surface* frame, SDL_Surface* target) {
  if (frame == nullptr || target == nullptr) return false;
  SDL_Rect place = ScaledFrame(target->w, target->h, frame->w, frame->h);
  if (SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0)) != 0) return false;
  // A software stretch between surfaces of one format picks the nearest source pixel.
  return SDL_BlitScaled(frame, nullptr, target, &place) == 0;
}

}  // namespace kurpo
