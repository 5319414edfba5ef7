// How long one fullscreen present takes in memory: the margins painted black and the 400 x 300
// frame blown up by SDL's software stretch, on screens of a few common sizes.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "platform/sdl/sdl_fullscreen.h"

namespace {

void BM_PresentScaled(benchmark::State& state) {
  const int w = int(state.range(0));
  const int h = int(state.range(1));
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
  if (frame == nullptr || screen == nullptr) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_FillRect(frame, nullptr, 0x007DF7);
  for (auto _ : state) {
    benchmark::DoNotOptimize(kurpo::PresentScaled(frame, screen));
    benchmark::ClobberMemory();
  }
  const SDL_Rect place = kurpo::ScaledFrame(w, h, 400, 300);
  state.counters["scale"] = double(place.w / 400);
  SDL_FreeSurface(screen);
  SDL_FreeSurface(frame);
}
BENCHMARK(BM_PresentScaled)
    ->Args({1024, 768})
    ->Args({1366, 768})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
