// The few X library calls the desktop platform makes itself, where SDL has no call for the job.
// They are looked up in the libX11 that SDL's X11 driver has loaded already, so the game links no
// X library of its own; on any other window system there are none.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

namespace kurpo {

#if defined(SDL_VIDEO_DRIVER_X11)

struct X11Calls {
  Atom (*internAtom)(Display*, const char*, Bool);
  int (*changeProperty)(Display*, ::Window, Atom, Atom, int, int, const unsigned char*, int);
  int (*getWindowProperty)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*,
                           unsigned long*, unsigned long*, unsigned char**);
  Status (*queryTree)(Display*, ::Window, ::Window*, ::Window*, ::Window**, unsigned int*);
  ::Window (*defaultRootWindow)(Display*);
  int (*free)(void*);
  int (*flush)(Display*);
  XErrorHandler (*setErrorHandler)(XErrorHandler);
  XIOErrorHandler (*setIOErrorHandler)(XIOErrorHandler);
  int (*getErrorText)(Display*, int, char*, int);
  char* (*displayString)(Display*);
  Bool (*checkIfEvent)(Display*, XEvent*, Bool (*)(Display*, XEvent*, XPointer), XPointer);
  int (*peekIfEvent)(Display*, XEvent*, Bool (*)(Display*, XEvent*, XPointer), XPointer);
  int (*eventsQueued)(Display*, int);
  int (*mapRaised)(Display*, ::Window);
};

// The calls, or nullptr when libX11 or one of them cannot be found.
const X11Calls* X11();

// The X display and window of an SDL window; false when the window is not an X window.
bool X11WindowOf(SDL_Window* window, Display*& display, ::Window& xwindow);

// What the platform needs to make X calls of its own on an SDL window.
struct X11Window {
  const X11Calls* calls = nullptr;
  Display* display = nullptr;
  ::Window window = 0;
};

// Fills `x` for an X window whose calls were all found; false otherwise.
bool X11Of(SDL_Window* window, X11Window& x);

#endif

}  // namespace kurpo
