// Window-manager hints set on the X window itself, through the X library SDL has already loaded.
#include "platform/sdl/sdl_wm_hints.h"

#include "platform/sdl/sdl_x11.h"

namespace kurpo {

// Asks the window manager for a window that can be moved and closed but not minimised, maximised
// or resized; SDL has no flag for it. X11 only.
void OfferMoveAndCloseOnly(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const X11Calls* x11 = X11();
  Display* display = nullptr;
  ::Window xwindow = 0;
  if (x11 == nullptr || !X11WindowOf(window, display, xwindow)) return;
  const Atom hintsAtom = x11->internAtom(display, "_MOTIF_WM_HINTS", False);
  if (hintsAtom == None) return;
  // Motif hints: flags, functions, decorations, input mode, status.
  constexpr long kFunctionsAndDecorations = 1 | 2;
  constexpr long kMoveAndClose = 4 | 32;
  constexpr long kBorderTitleAndMenu = 2 | 8 | 16;
  const long hints[5] = {kFunctionsAndDecorations, kMoveAndClose, kBorderTitleAndMenu, 0, 0};
  x11->changeProperty(display, xwindow, hintsAtom, hintsAtom, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(hints), 5);
  x11->flush(display);
#else
  (void)window;
#endif
}

}  // namespace kurpo
