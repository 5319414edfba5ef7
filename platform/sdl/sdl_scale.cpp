// Window scale: two thirds of the screen at most, whole numbers only, so every game pixel stays a
// sharp square of screen pixels.
#include "platform/sdl/sdl_scale.h"

#include <algorithm>

#include "platform/sdl/sdl_fullscreen.h"

namespace kurpo {

int FittingScale(int screenW, int screenH, int frameW, int frameH) {
  if (frameW <= 0 || frameH <= 0) return 1;
  // frame x n <= screen x 2 / 3, in whole numbers: n <= 2 x screen / (3 x frame).
  return std::max(1, std::min((2 * screenW) / (3 * frameW), (2 * screenH) / (3 * frameH)));
}

ScaleKey ClassifyScaleKey(const SDL_KeyboardEvent& key) {
  if ((key.keysym.mod & KMOD_CTRL) == 0) return ScaleKey::None;
  // = is where + is on a US keyboard: Ctrl with the key that says + makes the window larger,
  // whether or not Shift is held to reach the + itself.
  ScaleKey step = ScaleKey::None;
  switch (key.keysym.sym) {
    case SDLK_EQUALS:
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
      step = ScaleKey::Larger;
      break;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      step = ScaleKey::Smaller;
      break;
    default:
      return ScaleKey::None;
  }
  // Holding the keys steps once, like every key that belongs to the window.
  return key.repeat != 0 ? ScaleKey::Swallow : step;
}

SDL_Point ImagePoint(int x, int y, int windowW, int windowH, int imageW, int imageH) {
  const SDL_Rect place = ScaledFrame(windowW, windowH, imageW, imageH);
  const int scale = imageW > 0 ? std::max(1, place.w / imageW) : 1;
  // Rounded down on both sides of the frame's corner, so the margin above or left of it maps to
  // a negative pixel, not to pixel 0.
  const auto down = [scale](int offset) {
    return offset >= 0 ? offset / scale : -((-offset + scale - 1) / scale);
  };
  return SDL_Point{down(x - place.x), down(y - place.y)};
}

}  // namespace kurpo
