// Window-manager hints set on the X window itself, through the X library SDL has already loaded.
#include "platform/sdl/sdl_wm_hints.h"

#include <SDL_syswm.h>

namespace kurpo {

// Asks the window manager for a window that can be moved and closed but not minimised, maximised
// or resized; SDL has no flag for it. X11 only, and only what libX11 (already loaded by SDL's X11
// driver) offers, so the game links no X library of its own.
void OfferMoveAndCloseOnly(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_FALSE || info.subsystem != SDL_SYSWM_X11) return;
  static void* const x11 = SDL_LoadObject("libX11.so.6");
  if (x11 == nullptr) return;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using ChangeProperty =
      int (*)(Display*, ::Window, Atom, Atom, int, int, const unsigned char*, int);
  using Flush = int (*)(Display*);
  const auto internAtom = reinterpret_cast<InternAtom>(SDL_LoadFunction(x11, "XInternAtom"));
  const auto changeProperty =
      reinterpret_cast<ChangeProperty>(SDL_LoadFunction(x11, "XChangeProperty"));
  const auto flush = reinterpret_cast<Flush>(SDL_LoadFunction(x11, "XFlush"));
  if (internAtom == nullptr || changeProperty == nullptr || flush == nullptr) return;
  Display* display = info.info.x11.display;
  const Atom hintsAtom = internAtom(display, "_MOTIF_WM_HINTS", False);
  if (hintsAtom == None) return;
  // Motif hints: flags, functions, decorations, input mode, status.
  constexpr long kFunctionsAndDecorations = 1 | 2;
  constexpr long kMoveAndClose = 4 | 32;
  constexpr long kBorderTitleAndMenu = 2 | 8 | 16;
  const long hints[5] = {kFunctionsAndDecorations, kMoveAndClose, kBorderTitleAndMenu, 0, 0};
  changeProperty(display, info.info.x11.window, hintsAtom, hintsAtom, 32, PropModeReplace,
                 reinterpret_cast<const unsigned char*>(hints), 5);
  flush(display);
#else
  (void)window;
#endif
}

}  // namespace kurpo
