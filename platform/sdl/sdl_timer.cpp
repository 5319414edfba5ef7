// The tick keeps an absolute schedule: tick n falls due at start + n x 100 ms, so a late tick does
// not delay the ones after it. At most one tick waits in the queue, and ticks missed while the
// program was busy are skipped, never made up in a burst.
#include "platform/sdl/sdl_timer.h"

#include <algorithm>

namespace kurpo {

namespace {
// SDL's timer counts whole milliseconds and may wake up to one early; that still is the tick.
constexpr uint64_t kTickEarlyMicroseconds = 1'000;
}  // namespace

bool SdlTickTimer::Start(Uint32 eventType) {
  Stop();
  eventType_ = eventType;
  pending_.store(false);
  start_ = SDL_GetPerformanceCounter();
  nextTick_ = 1;
  timer_ = SDL_AddTimer(Uint32(kTickMicroseconds / 1000), &SdlTickTimer::OnTimer, this);
  return timer_ != 0;
}

void SdlTickTimer::Stop() {
  if (timer_ != 0) SDL_RemoveTimer(timer_);
  timer_ = 0;
}

Uint32 SdlTickTimer::OnTimer(Uint32 /*interval*/, void* self) {
  return static_cast<SdlTickTimer*>(self)->Fired();
}

// Runs on SDL's timer thread; returns the milliseconds until the next tick falls due.
Uint32 SdlTickTimer::Fired() {
  const uint64_t now = MicrosecondsSinceStart();
  if (now + kTickEarlyMicroseconds >= nextTick_ * kTickMicroseconds) {
    if (!pending_.exchange(true)) {
      SDL_Event tick;
      SDL_zero(tick);
      tick.type = eventType_;
      if (SDL_PushEvent(&tick) <= 0) pending_.store(false);
    }
    nextTick_ = std::max(nextTick_ + 1, now / kTickMicroseconds + 1);
  }
  const uint64_t wait = nextTick_ * kTickMicroseconds - now;
  return Uint32(std::max<uint64_t>(1, (wait + 999) / 1000));
}

uint64_t SdlTickTimer::MicrosecondsSinceStart() const {
  const uint64_t ticks = SDL_GetPerformanceCounter() - start_;
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  return ticks / frequency * 1'000'000 + ticks % frequency * 1'000'000 / frequency;
}

}  // namespace kurpo
