// The native half of the page's benchmark (tests/web/bench.mjs, which runs this beside the page
// and prints both): the game the page plays there, two fish left alone in a new game with seed 1,
// its ticks 301 to 900 timed, each as the game window's timer runs it (rules, drawing and the sound
// cues), without putting the frame on a screen. The first 300 ticks are not timed, here as in the
// page, where they let the browser compile the hot code fully.
#include <benchmark/benchmark.h>

#include "platform/headless/headless_platform.h"
#include "shell/game_window.h"

namespace kurpo::bench {
namespace {

void BM_TicksLeftAlone(benchmark::State& state) {
  const int64_t warmUp = state.range(0);
  const int64_t ticks = state.range(1);
  for (auto _ : state) {
    state.PauseTiming();
    HeadlessPlatform platform(1);
    GameWindow game(platform);
    game.CreateWindow();
    game.Player = 2;
    game.Game_Init();
    game.Running = True;
    for (int64_t t = 0; t < warmUp; ++t)
      game.Tim_mainO_Timer();
    state.ResumeTiming();
    for (int64_t t = 0; t < ticks; ++t)
      game.Tim_mainO_Timer();
    benchmark::DoNotOptimize(platform.WindowImage(WindowId::Game).pixels.data());
  }
  state.counters["ticks"] = double(ticks);
  state.counters["us_per_tick"] =
      benchmark::Counter(double(ticks) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}
BENCHMARK(BM_TicksLeftAlone)->Args({300, 600})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kurpo::bench

BENCHMARK_MAIN();
