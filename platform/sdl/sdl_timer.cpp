// The wait is the display connection's own rather than SDL's: SDL, when it has queued an event
// while the program waited in it, sends a message to the program's own window to wake it, which
// costs the program and the X server a wake each.
#include "platform/sdl/sdl_timer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <ctime>

#include "platform/sdl/sdl_signals.h"
#include "platform/sdl/sdl_x11.h"

namespace kurpo {

void SdlTickClock::Start() {
  start_ = SDL_GetPerformanceCounter();
}

int64_t SdlTickClock::Now() const {
  const uint64_t ticks = SDL_GetPerformanceCounter() - start_;
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  return int64_t(ticks / frequency * 1'000'000 + ticks % frequency * 1'000'000 / frequency);
}

int DisplayConnection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  ::Window xwindow = 0;
  if (X11WindowOf(window, display, xwindow)) return ConnectionNumber(display);
#else
  (void)window;
#endif
  return -1;
}

void WaitForDisplay(int fd, int64_t microseconds) {
  // poll passes over a negative descriptor: without a display or a stop pipe it sleeps.
  pollfd wakes[] = {{fd, POLLIN, 0}, {StopSignalFd(), POLLIN, 0}};
  timespec limit{};
  limit.tv_sec = time_t(microseconds / 1'000'000);
  limit.tv_nsec = long(microseconds % 1'000'000 * 1000);
  // Whatever ends the wait, the caller looks at the events and the clock again.
  ppoll(wakes, 2, microseconds >= 0 ? &limit : nullptr, nullptr);
}

}  // namespace kurpo
