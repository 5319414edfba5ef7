// The game window's 100 ms tick, on SDL's timer thread: it posts one SDL event per tick and needs
// no window, so it can be measured on its own.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>

namespace kurpo {

class SdlTickTimer {
 public:
  static constexpr uint64_t kTickMicroseconds = 100'000;

  SdlTickTimer() = default;
  ~SdlTickTimer() { Stop(); }
  SdlTickTimer(const SdlTickTimer&) = delete;
  SdlTickTimer& operator=(const SdlTickTimer&) = delete;

  // Starts the schedule now, posting events of this type; false when SDL gives no timer.
  bool Start(Uint32 eventType);
  void Stop();
  // The tick's event has left the queue: the next tick due may post another.
  void Taken() { pending_.store(false); }

 private:
  static Uint32 OnTimer(Uint32 interval, void* self);
  Uint32 Fired();
  uint64_t MicrosecondsSinceStart() const;

  Uint32 eventType_ = 0;
  SDL_TimerID timer_ = 0;
  std::atomic<bool> pending_{false};
  uint64_t start_ = 0;     // performance counter when the schedule started
  uint64_t nextTick_ = 1;  // the timer thread's own: the number of the next tick due
};

}  // namespace kurpo
