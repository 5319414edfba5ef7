// Which of SDL's video drivers the game opens, and why never an invisible one unasked.
#include "platform/sdl/sdl_display.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/quoted.h"
#include "platform/sdl/sdl_error.h"
#include "platform/sdl/sdl_signals.h"

namespace kurpo {

namespace {

// A display that answers opens in milliseconds, a busy machine's in well under a second; one that
// accepted the connection and says nothing would hold the start for ever.
constexpr unsigned kOpenSeconds = 5;

bool IsInvisibleDriver(const char* name) {
  return name != nullptr &&
         (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

bool HasEnv(const char* name) {
  const char* value = SDL_getenv(name);
  return value != nullptr && *value != '\0';
}

std::string ShownEnv(const char* name) {
  const char* value = SDL_getenv(name);
  return Quoted(value != nullptr ? value : "", kQuotedPathBytes);
}

// SDL's video subsystem, given up on with one line naming `what` once the deadline has passed.
bool InitVideoWithin(const std::string& what) {
  const StartDeadline deadline(
      "kurpo: gave up opening " + what + " after " + std::to_string(kOpenSeconds) + " s",
      kOpenSeconds);
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace

// Opens the video subsystem on a display the user can see. Left to itself SDL tries every driver
// it has and ends on an invisible one, with a driver's complaints on the way; the game asks only
// for the drivers that open a window on a desktop, and only where there is one to talk to.
bool OpenDisplay() {
  if (HasEnv("SDL_VIDEODRIVER")) {
    // A driver the user asked for by name is used as it is, an invisible one included.
    const std::string driver = "the display with the video driver " + ShownEnv("SDL_VIDEODRIVER");
    if (InitVideoWithin(driver)) return true;
    std::fprintf(stderr, "kurpo: cannot open %s: %s\n", driver.c_str(), SdlError().c_str());
    return false;
  }
  struct Candidate {
    const char* driver;
    const char* variable;
    const char* kind;
  };
  // X11 first: SDL's software window surfaces exist there only; a Wayland-only session gets SDL's
  // own way of filling a window.
  constexpr Candidate kCandidates[] = {{"x11", "DISPLAY", "X display"},
                                       {"wayland", "WAYLAND_DISPLAY", "Wayland display"}};
  // SDL's own reason ("x11 not available") says less than the display's name does.
  std::string failed;
  for (const Candidate& candidate : kCandidates) {
    if (!HasEnv(candidate.variable)) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, candidate.driver);
    if (std::strcmp(candidate.driver, "x11") == 0) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    } else {
      SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    }
    const std::string display =
        std::string("the ") + candidate.kind + " " + ShownEnv(candidate.variable);
    if (InitVideoWithin(display)) {
      if (!IsInvisibleDriver(SDL_GetCurrentVideoDriver())) return true;
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (failed.empty()) failed = display;
  }
  if (failed.empty()) {
    std::fprintf(stderr,
                 "kurpo: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is "
                 "set)\n");
  } else {
    std::fprintf(stderr, "kurpo: cannot open %s\n", failed.c_str());
  }
  return false;
}

}  // namespace kurpo
