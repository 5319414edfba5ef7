// Fullscreen keys and the whole-number scaling of the frame.
#include "platform/sdl/sdl_fullscreen.h"

#include <SDL_syswm.h>

#include <algorithm>

#include "platform/sdl/sdl_x11.h"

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
// window there is placed exactly where it asks to be. A manager that follows the desktop
// conventions names a window of its own on the root; one that has ended may leave the name behind,
// so the window it names must also still be there.
bool OnBareXServer(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  X11Window x;
  if (!X11Of(window, x)) return false;
  const X11Calls* const x11 = x.calls;
  Display* const display = x.display;
  const ::Window root = x11->defaultRootWindow(display);
  const Atom check = x11->internAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const int status = x11->getWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type,
                                            &format, &items, &after, &data);
  ::Window manager = 0;
  if (status == Success && data != nullptr && items == 1 && format == 32) {
    manager = *reinterpret_cast<const ::Window*>(data);
  }
  if (data != nullptr) x11->free(data);
  if (status != Success) return false;
  if (manager == 0) return true;
  // Asking the root for its children cannot fail on a window that has gone, as asking the named
  // window itself would.
  ::Window rootOut = 0;
  ::Window parent = 0;
  ::Window* children = nullptr;
  unsigned int count = 0;
  if (x11->queryTree(display, root, &rootOut, &parent, &children, &count) == 0) return false;
  bool managerThere = false;
  for (unsigned int i = 0; i < count && !managerThere; ++i)
    managerThere = children[i] == manager;
  if (children != nullptr) x11->free(children);
  return !managerThere;
#else
  (void)window;
  return false;
#endif
}

// Back to windowW x windowH in the middle of the screen the window is on.
bool PlaceWindowed(SDL_Window* window, int windowW, int windowH) {
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  SDL_Rect screen;
  if (SDL_GetDisplayBounds(display, &screen) != 0) return false;
  SDL_SetWindowSize(window, windowW, windowH);
  SDL_SetWindowPosition(window, screen.x + (screen.w - windowW) / 2,
                        screen.y + (screen.h - windowH) / 2);
  return true;
}

}  // namespace

bool SetFullscreen(SDL_Window* window, bool on, int windowW, int windowH) {
  if (!OnBareXServer(window)) {
    return SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
  }
  if (!on) return PlaceWindowed(window, windowW, windowH);
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  SDL_Rect screen;
  if (SDL_GetDisplayBounds(display, &screen) != 0) return false;
  SDL_SetWindowPosition(window, screen.x, screen.y);
  SDL_SetWindowSize(window, screen.w, screen.h);
  return true;
}

bool InFrame(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  X11Window x;
  if (!X11Of(window, x)) return false;
  ::Window root = 0;
  ::Window parent = 0;
  ::Window* children = nullptr;
  unsigned int count = 0;
  if (x.calls->queryTree(x.display, x.window, &root, &parent, &children, &count) == 0) return false;
  if (children != nullptr) x.calls->free(children);
  return parent != root;
#else
  (void)window;
  return false;
#endif
}

bool FrameMayHaveGone(const SDL_SysWMmsg& message, SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (message.subsystem != SDL_SYSWM_X11) return false;
  Display* display = nullptr;
  ::Window xwindow = 0;
  if (!X11WindowOf(window, display, xwindow)) return false;
  // SDL takes an unmap followed at once by a reparent and a map for a mere reparent, and keeps the
  // two later events to itself: the unmap may be all that is seen of a manager letting go.
  const XEvent& event = message.msg.x11.event;
  switch (event.type) {
    case UnmapNotify:
      return event.xunmap.window == xwindow;
    case ReparentNotify:
      return event.xreparent.window == xwindow;
    case ConfigureNotify:
      return event.xconfigure.window == xwindow;
    default:
      return false;
  }
#else
  (void)message;
  (void)window;
  return false;
#endif
}

void DropFullscreen(SDL_Window* window, int windowW, int windowH) {
  // SDL would otherwise hold on to its fullscreen and, at the window's next map, size its surface
  // for the whole screen again while the window itself stays small.
  SDL_SetWindowFullscreen(window, 0);
  PlaceWindowed(window, windowW, windowH);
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
