// The wait is the display connection's own rather than SDL's: SDL, when it has queued an event
// while the program waited in it, sends a message to the program's own window to wake it, which
// costs the program and the X server a wake each.
#include "platform/sdl/sdl_timer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <array>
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

DisplayConnection DisplayConnectionOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  ::Window xwindow = 0;
  if (X11WindowOf(window, display, xwindow))
    return DisplayConnection{ConnectionNumber(display), display};
#else
  (void)window;
#endif
  return DisplayConnection{};
}

bool DisplayQueued(const DisplayConnection& connection) {
#if defined(SDL_VIDEO_DRIVER_X11)
  // The length of the X library's queue, read where it stands: no call, no read.
  return connection.display != nullptr && QLength(static_cast<Display*>(connection.display)) > 0;
#else
  (void)connection;
  return false;
#endif
}

namespace {

// The display, the stop pipe and the links.
constexpr size_t kWakesMax = 10;

}  // namespace

bool WaitForDisplay(int fd, int64_t microseconds, std::span<pollfd> links) {
  // poll passes over a negative descriptor: without a display or a stop pipe it sleeps.
  std::array<pollfd, kWakesMax> wakes{{{fd, POLLIN, 0}, {StopSignalFd(), POLLIN, 0}}};
  const size_t watched = std::min(links.size(), wakes.size() - 2);
  std::copy_n(links.begin(), watched, wakes.begin() + 2);
  timespec limit{};
  limit.tv_sec = time_t(microseconds / 1'000'000);
  limit.tv_nsec = long(microseconds % 1'000'000 * 1000);
  // Whatever ends the wait, the caller looks at the events and the clock again.
  if (ppoll(wakes.data(), nfds_t(2 + watched), microseconds >= 0 ? &limit : nullptr, nullptr) <= 0)
    return false;
  for (size_t i = 0; i < watched; ++i)
    links[i].revents = wakes[2 + i].revents;
  // A connection in trouble has something to read too: the X library tells what.
  return fd >= 0 && wakes[0].revents != 0;
}

}  // namespace kurpo
