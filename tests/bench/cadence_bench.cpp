// The SDL platform's 100 ms tick, without a window: when each of 100 ticks is taken against the
// absolute schedule of start + n x 100 ms, waiting as the platform's event loop waits.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>

#include "platform/sdl/sdl_timer.h"
#include "platform/tick_schedule.h"

namespace kurpo::bench {
namespace {

constexpr int kTicks = 100;

double MillisecondsSince(uint64_t start) {
  return double(SDL_GetPerformanceCounter() - start) * 1000.0 /
         double(SDL_GetPerformanceFrequency());
}

void BM_TickCadence(benchmark::State& state) {
  double meanInterval = 0;
  double worstLateness = 0;
  for (auto _ : state) {
    SdlTickClock clock;
    TickSchedule schedule;
    const uint64_t start = SDL_GetPerformanceCounter();
    clock.Start();
    double last = 0;
    for (int tick = 1; tick <= kTicks;) {
      const int64_t wait = schedule.Until(clock.Now());
      if (wait > 0) {
        WaitForDisplay(-1, wait);
        continue;
      }
      schedule.Take(clock.Now());
      last = MillisecondsSince(start);
      const double due = tick * double(TickSchedule::kTickMicroseconds) / 1000.0;
      worstLateness = std::max(worstLateness, last - due);
      ++tick;
    }
    meanInterval = last / kTicks;
  }
  state.counters["mean_interval_ms"] = meanInterval;
  state.counters["max_lateness_ms"] = worstLateness;
}
BENCHMARK(BM_TickCadence)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kurpo::bench

BENCHMARK_MAIN();
