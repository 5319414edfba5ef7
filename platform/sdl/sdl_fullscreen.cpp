// Fullscreen keys and the whole-number scaling of the frame.
#include "platform/sdl/sdl_fullscreen.h"

#include <SDL_syswm.h>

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

namespace {

// Fullscreen is the window manager's to grant. A bare X server has none to answer the request; a
// window there is placed exactly where it asks to be. X11 only, through the libX11 that SDL's X11
// driver has loaded already.
bool OnBareXServer(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_FALSE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  static void* const x11 = SDL_LoadObject("libX11.so.6");
  if (x11 == nullptr) return false;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using RootWindow = ::Window (*)(Display*);
  using GetProperty = int (*)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*,
                              unsigned long*, unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  const auto internAtom = reinterpret_cast<InternAtom>(SDL_LoadFunction(x11, "XInternAtom"));
  const auto rootWindow = reinterpret_cast<RootWindow>(SDL_LoadFunction(x11, "XDefaultRootWindow"));
  const auto getProperty =
      reinterpret_cast<GetProperty>(SDL_LoadFunction(x11, "XGetWindowProperty"));
  const auto free = reinterpret_cast<Free>(SDL_LoadFunction(x11, "XFree"));
  if (internAtom == nullptr || rootWindow == nullptr || getProperty == nullptr || free == nullptr) {
    return false;
  }
  Display* display = info.info.x11.display;
  // A window manager that follows the desktop conventions names its own window on the root.
  const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  constexpr Atom kWindowType = 33;  // XA_WINDOW
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const int status = getProperty(display, rootWindow(display), check, 0, 1, False, kWindowType,
                                 &type, &format, &items, &after, &data);
  if (data != nullptr) free(data);
  return status == 0 && items == 0;
#else
  (void)window;
  return false;
#endif
}

}  // namespace

bool SetFullscreen(SDL_Window* window, bool on, int windowW, int windowH) {
  if (!OnBareXServer(window)) {
    return SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
  }
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  SDL_Rect screen;
  if (SDL_GetDisplayBounds(display, &screen) != 0) return false;
  if (on) {
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
  } else {
    SDL_SetWindowSize(window, windowW, windowH);
    SDL_SetWindowPosition(window, screen.x + (screen.w - windowW) / 2,
                          screen.y + (screen.h - windowH) / 2);
  }
  return true;
}

bool PresentScaled(SDL_Surface* frame, SDL_Surface* target) {
  if (frame == nullptr || target == nullptr) return false;
  SDL_Rect place = ScaledFrame(target->w, target->h, frame->w, frame->h);
  // Only the margins are painted: the frame covers the rest at once.
  const int below = place.y + place.h;
  const int right = place.x + place.w;
  const SDL_Rect margins[] = {{0, 0, target->w, place.y},
                              {0, below, target->w, target->h - below},
                              {0, place.y, place.x, place.h},
                              {right, place.y, target->w - right, place.h}};
  if (SDL_FillRects(target, margins, 4, SDL_MapRGB(target->format, 0, 0, 0)) != 0) return false;
  // A software stretch between surfaces of one format picks the nearest source pixel.
  return SDL_BlitScaled(frame, nullptr, target, &place) == 0;
}

}  // namespace kurpo
