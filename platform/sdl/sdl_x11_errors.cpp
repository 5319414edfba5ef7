// The X library's last words, said in the game's own: one line, then the end.
#include "platform/sdl/sdl_x11_errors.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/quoted.h"
#include "platform/sdl/sdl_x11.h"

namespace kurpo {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The display's name as the user gave it, shown safely: it came from the environment.
std::string NameOf(Display* display) {
  const X11Calls* x11 = X11();
  const char* name = x11 != nullptr && display != nullptr ? x11->displayString(display) : nullptr;
  return Quoted(name != nullptr ? name : "", kQuotedPathBytes);
}

// Nothing of the display can be trusted here, so the program ends at once: shutting SDL down
// would talk to the display again.
[[noreturn]] int ConnectionLost(Display* display) {
  std::fprintf(stderr, "kurpo: lost the connection to the X display %s\n", NameOf(display).c_str());
  std::_Exit(1);
}

[[noreturn]] int RequestRefused(Display* display, XErrorEvent* error) {
  char text[160] = "";
  const X11Calls* x11 = X11();
  if (x11 != nullptr) x11->getErrorText(display, error->error_code, text, int(sizeof text));
  // A window or drawable the game made can only be unknown to the server when another client
  // destroyed it.
  const bool windowGone = error->error_code == BadWindow || error->error_code == BadDrawable;
  std::fprintf(stderr, "kurpo: the X display %s refused a request%s: %s\n", NameOf(display).c_str(),
               windowGone ? " on a window that is gone" : "",
               Escaped(text, kQuotedPathBytes).c_str());
  std::_Exit(1);
}

}  // namespace

void EndOnFatalDisplayErrors() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  const X11Calls* x11 = X11();
  if (x11 == nullptr) return;
  x11->setIOErrorHandler(&ConnectionLost);
  x11->setErrorHandler(&RequestRefused);
}

#else

void EndOnFatalDisplayErrors() {}

#endif

}  // namespace kurpo
