// The game window's 100 ms tick, kept by the main thread itself: it waits for the window system
// only until the next tick falls due, so no other thread wakes to post the tick. Needs no window,
// so it can be measured on its own.
#pragma once

#include <poll.h>

#include <cstdint>
#include <span>

struct SDL_Window;

namespace kurpo {

// Microseconds since Start, from SDL's performance counter.
class SdlTickClock {
 public:
  void Start();
  int64_t Now() const;

 private:
  uint64_t start_ = 0;
};

// The X connection SDL reads this window's events from: its descriptor, -1 where there is none,
// and the X library's display on it.
struct DisplayConnection {
  int fd = -1;
  void* display = nullptr;
};
DisplayConnection DisplayConnectionOf(SDL_Window* window);

// The X library holds events it has read from the connection that SDL has not taken yet: they
// wake no wait on the descriptor.
bool DisplayQueued(const DisplayConnection& connection);

// Blocks until the display connection `fd` has something to read, one of the network links'
// sockets is ready for what it waits for, a signal comes, the program is asked to stop
// (sdl_signals.h) or the time is up; without a connection (fd < 0) it waits for the rest only. A
// negative time waits with no limit. Returns whether the connection has something to read.
bool WaitForDisplay(int fd, int64_t microseconds, std::span<pollfd> links = {});

}  // namespace kurpo
