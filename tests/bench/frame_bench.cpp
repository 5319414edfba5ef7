// What a frame costs against the floor every frame pays first, the sea filled over the whole
// playfield: the busy frame, the same frame under GAME OVER, and a whole tick of the busy world.
// Each ratio is measured against fills timed side by side with it, so they compare like with like.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "draw/raster/raster.h"
#include "shell/input_sample.h"
#include "sim/world_hash.h"
#include "sound/cues.h"
#include "tests/bench/allocation_counter.h"
#include "tests/bench/busy_world.h"

namespace kurpo::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The sea over every row, as a painter fills an image it knows nothing of. The frame's own fill
// repaints only the rows drawn on since the last, which this floor leaves out of the reckoning.
void FillOnce(BusyWorld& world) {
  raster::FillBox(world.platform.WindowImage(WindowId::Game), 0, 0, 400, 300,
                  RgbFromBgr(SeaColour));
  benchmark::DoNotOptimize(world.platform.WindowImage(WindowId::Game).pixels.data());
  benchmark::ClobberMemory();
}

// Times the body, and after every run the reference once, and reports the body's time against
// the reference's under `ratio`: both are taken side by side in the same stretch of time, so a
// machine that speeds up or slows down during the run moves both alike. The body alone is the
// benchmark's time.
template <typename Body, typename Reference>
void MeasureAgainst(benchmark::State& state, const char* ratio, Body body, Reference reference) {
  const long before = testing::AllocationCount();
  std::chrono::duration<double, std::nano> bodyTime{0};
  std::chrono::duration<double, std::nano> referenceTime{0};
  long allocations = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    body();
    benchmark::ClobberMemory();
    const auto between = Clock::now();
    allocations = testing::AllocationCount() - before;
    reference();
    const auto end = Clock::now();
    bodyTime += between - start;
    referenceTime += end - between;
    state.SetIterationTime(std::chrono::duration<double>(between - start).count());
  }
  state.counters[ratio] = bodyTime / referenceTime;
  state.counters["allocs_per_run"] =
      benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}

template <typename Body>
void MeasureAgainstFill(benchmark::State& state, BusyWorld& world, Body body) {
  MeasureAgainst(state, "ratio_to_fill", body, [&world] { FillOnce(world); });
}

// The floor of the floor: the same bytes set by the C library's memset, which no fill of a
// colour can beat.
void MemsetOnce(BusyWorld& world) {
  std::vector<uint32_t>& pixels = world.platform.WindowImage(WindowId::Game).pixels;
  std::memset(pixels.data(), 0x2A, pixels.size() * sizeof pixels[0]);
  benchmark::DoNotOptimize(pixels.data());
  benchmark::ClobberMemory();
}

void BM_Fill(benchmark::State& state) {
  BusyWorld world;
  MeasureAgainst(
      state, "ratio_to_memset", [&world] { FillOnce(world); }, [&world] { MemsetOnce(world); });
}
BENCHMARK(BM_Fill)->UseManualTime();

void BM_FillMemset(benchmark::State& state) {
  BusyWorld world;
  for (auto _ : state)
    MemsetOnce(world);
}
BENCHMARK(BM_FillMemset);

void BM_ScreenDrawBusy(benchmark::State& state) {
  BusyWorld world;
  MeasureAgainstFill(state, world, [&] { world.game.Screen_Draw(); });
}
BENCHMARK(BM_ScreenDrawBusy)->UseManualTime();

void BM_CaptionDraw(benchmark::State& state) {
  BusyWorld world;
  world.EndTheGame();
  // The first caption renders the glyphs of its size, as the real window does before play.
  world.game.Screen_Draw();
  MeasureAgainstFill(state, world, [&] {
    // The caption counts its ticks; back to its first one before it could end the game.
    world.game.EndCount = 0;
    world.game.Screen_Draw();
  });
}
BENCHMARK(BM_CaptionDraw)->UseManualTime();

// The busy moment is put back before every tick (a hundred nanoseconds of copying), so the game
// never runs down and never returns to the menu.
void BM_GameTickBusy(benchmark::State& state) {
  BusyWorld world;
  MeasureAgainstFill(state, world, [&] {
    world.Restore();
    world.game.Game_Tick();
  });
}
BENCHMARK(BM_GameTickBusy)->UseManualTime();

// A tick as the timer plays it: the copy of the world before, the tick, and the sounds it calls
// for.
void BM_TimerTickWithSounds(benchmark::State& state) {
  BusyWorld world;
  MeasureAgainstFill(state, world, [&] {
    world.Restore();
    world.game.Tim_mainO_Timer();
  });
}
BENCHMARK(BM_TimerTickWithSounds)->UseManualTime();

// What the tick's input record costs of a busy tick: the record sampled from both players' keys,
// as the tick begins, and the world's hash that ends a recorded game and checks a replay.
void BM_TickInputSample(benchmark::State& state) {
  BusyWorld world;
  world.platform.SetKeyHeld(vk::J, true);
  world.platform.SetKeyHeld(vk::Numpad8, true);
  const long before = testing::AllocationCount();
  for (auto _ : state)
    benchmark::DoNotOptimize(SampleInput(2, world.platform));
  state.counters["allocs_per_run"] = benchmark::Counter(double(testing::AllocationCount() - before),
                                                        benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TickInputSample);

void BM_WorldHash(benchmark::State& state) {
  BusyWorld world;
  for (auto _ : state)
    benchmark::DoNotOptimize(WorldHash(world.game));
}
BENCHMARK(BM_WorldHash);

// The sounds alone: the copy of the world and the comparison with it, every slot looked at.
void BM_SoundCues(benchmark::State& state) {
  BusyWorld world;
  const long before = testing::AllocationCount();
  for (auto _ : state) {
    const sound::WorldBefore snapshot = sound::Snapshot(world.game);
    benchmark::DoNotOptimize(sound::TickSounds(snapshot, world.game));
  }
  state.counters["allocs_per_run"] = benchmark::Counter(double(testing::AllocationCount() - before),
                                                        benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SoundCues);

}  // namespace
}  // namespace kurpo::bench
