// The SDL platform's 100 ms tick, without a window: when each of 100 ticks arrives against the
// absolute schedule of start + n x 100 ms.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>

#include "platform/sdl/sdl_timer.h"

namespace kurpo::bench {
namespace {

constexpr int kTicks = 100;

double MillisecondsSince(uint64_t start) {
  return double(SDL_GetPerformanceCounter() - start) * 1000.0 /
         double(SDL_GetPerformanceFrequency());
}

void BM_TickCadence(benchmark::State& state) {
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  const Uint32 tickEvent = SDL_RegisterEvents(1);
  double meanInterval = 0;
  double worstLateness = 0;
  for (auto _ : state) {
    SdlTickTimer timer;
    const uint64_t start = SDL_GetPerformanceCounter();
    if (!timer.Start(tickEvent)) {
      state.SkipWithError(SDL_GetError());
      break;
    }
    double last = 0;
    for (int tick = 1; tick <= kTicks;) {
      SDL_Event event;
      if (SDL_WaitEvent(&event) == 0 || event.type != tickEvent) continue;
      timer.Taken();
      last = MillisecondsSince(start);
      const double due = tick * double(SdlTickTimer::kTickMicroseconds) / 1000.0;
      worstLateness = std::max(worstLateness, last - due);
      ++tick;
    }
    timer.Stop();
    meanInterval = last / kTicks;
  }
  SDL_Quit();
  state.counters["mean_interval_ms"] = meanInterval;
  state.counters["max_lateness_ms"] = worstLateness;
}
BENCHMARK(BM_TickCadence)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kurpo::bench

BENCHMARK_MAIN();
