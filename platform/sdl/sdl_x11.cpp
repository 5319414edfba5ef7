// Looks the X library's calls up once, in the copy of libX11 SDL's X11 driver has loaded.
#include "platform/sdl/sdl_x11.h"

namespace kurpo {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// Call is deduced from the field passed in, so the cast takes that field's signature; nothing
// checks it against the real function, so name and field must be kept matched by hand.
template <typename Call>
bool Find(void* library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(SDL_LoadFunction(library, name));
  return call != nullptr;
}

X11Calls* Load() {
  // The handle is never unloaded, so the pointers stay valid until the program ends.
  void* const library = SDL_LoadObject("libX11.so.6");
  if (library == nullptr) return nullptr;
  static X11Calls calls;
  // The chain stops at the first name not found and leaves the later fields null, so a partial
  // table must not get out.
  const bool found = Find(library, "XInternAtom", calls.internAtom) &&
                     Find(library, "XChangeProperty", calls.changeProperty) &&
                     Find(library, "XGetWindowProperty", calls.getWindowProperty) &&
                     Find(library, "XQueryTree", calls.queryTree) &&
                     Find(library, "XDefaultRootWindow", calls.defaultRootWindow) &&
                     Find(library, "XFree", calls.free) && Find(library, "XFlush", calls.flush) &&
                     Find(library, "XSetErrorHandler", calls.setErrorHandler) &&
                     Find(library, "XSetIOErrorHandler", calls.setIOErrorHandler) &&
                     Find(library, "XGetErrorText", calls.getErrorText) &&
                     Find(library, "XDisplayString", calls.displayString) &&
                     Find(library, "XCheckIfEvent", calls.checkIfEvent) &&
                     Find(library, "XPeekIfEvent", calls.peekIfEvent) &&
                     Find(library, "XEventsQueued", calls.eventsQueued) &&
                     Find(library, "XMapRaised", calls.mapRaised);
  return found ? &calls : nullptr;
}

}  // namespace

const X11Calls* X11() {
  // Runs Load on the first call only; a failure is kept too, and later calls return nullptr
  // without another try.
  static const X11Calls* const calls = Load();
  return calls;
}

bool X11WindowOf(SDL_Window* window, Display*& display, ::Window& xwindow) {
  SDL_SysWMinfo info;
  // SDL reads this version to learn which struct layout the caller was built with, so it must be
  // set before the query.
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) == SDL_FALSE ||
      info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return true;
}

bool X11Of(SDL_Window* window, X11Window& x) {
  // Set even when the result is false, so callers must go by the return value, not by x.calls.
  x.calls = X11();
  return x.calls != nullptr && X11WindowOf(window, x.display, x.window);
}

#endif

}  // namespace kurpo
