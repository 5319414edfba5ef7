// What the game asks of the window manager on the X window itself, through the X library SDL has
// already loaded: hints, and a map that is asked for again when the window manager lost it.
#include "platform/sdl/sdl_wm_hints.h"

#include "platform/sdl/sdl_signals.h"
#include "platform/sdl/sdl_timer.h"
#include "platform/sdl/sdl_x11.h"

namespace kurpo {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

Bool IsMapOf(Display* /*display*/, XEvent* event, XPointer window) {
  return event->type == MapNotify && event->xmap.window == *reinterpret_cast<::Window*>(window)
             ? True
             : False;
}

}  // namespace
#endif

// Asks the window manager for a window that can be moved and closed but not minimised, maximised
// or resized; SDL has no flag for it. X11 only.
void OfferMoveAndCloseOnly(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  X11Window x;
  if (!X11Of(window, x)) return;
  const Atom hintsAtom = x.calls->internAtom(x.display, "_MOTIF_WM_HINTS", False);
  if (hintsAtom == None) return;
  // Motif hints: flags, functions, decorations, input mode, status.
  constexpr long kFunctionsAndDecorations = 1 | 2;
  constexpr long kMoveAndClose = 4 | 32;
  constexpr long kBorderTitleAndMenu = 2 | 8 | 16;
  const long hints[5] = {kFunctionsAndDecorations, kMoveAndClose, kBorderTitleAndMenu, 0, 0};
  x.calls->changeProperty(x.display, x.window, hintsAtom, hintsAtom, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(hints), 5);
  x.calls->flush(x.display);
#else
  (void)window;
#endif
}

void MapForShowing(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  X11Window x;
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0 || !X11Of(window, x)) return;
  // A window manager maps a window within milliseconds; asking again is harmless.
  constexpr int kRequests = 12;
  constexpr int64_t kPatienceMicroseconds = 250'000;
  for (int request = 0; request < kRequests; ++request) {
    x.calls->mapRaised(x.display, x.window);
    x.calls->flush(x.display);
    SdlTickClock clock;
    clock.Start();
    for (;;) {
      // The map's notice is taken here, as SDL's own show would take it.
      XEvent event;
      if (x.calls->checkIfEvent(x.display, &event, &IsMapOf, reinterpret_cast<XPointer>(&x.window)))
        return;
      // A program asked to stop waits for no window manager.
      if (StopRequested()) return;
      const int64_t left = kPatienceMicroseconds - clock.Now();
      if (left <= 0) break;
      WaitForDisplay(ConnectionNumber(x.display), left);
    }
  }
#else
  (void)window;
#endif
}

}  // namespace kurpo
