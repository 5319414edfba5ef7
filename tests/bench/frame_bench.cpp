// What a frame costs against the floor every frame pays first, the sea filled over the whole
// playfield: the busy frame, the same frame under GAME OVER, and a whole tick of the busy world.
// The ratios are measured against BM_Fill of the same run, so they compare like with like.
#include <benchmark/benchmark.h>

#include <chrono>

#include "sound/cues.h"
#include "tests/bench/allocation_counter.h"
#include "tests/bench/busy_world.h"

namespace kurpo::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Nanoseconds per fill, from BM_Fill; measured afresh when BM_Fill was left out of the run.
double fillNanoseconds = 0;

template <typename Body>
double NanosecondsPerRun(benchmark::State& state, Body body) {
  const auto start = Clock::now();
  for (auto _ : state)
    body();
  const std::chrono::duration<double, std::nano> spent = Clock::now() - start;
  return spent.count() / double(state.iterations());
}

void FillOnce(BusyWorld& world) {
  world.platform.FillBox(WindowId::Game, 0, 0, 400, 300, SeaColour);
  benchmark::DoNotOptimize(world.platform.WindowImage(WindowId::Game).pixels.data());
  benchmark::ClobberMemory();
}

double FillReference(BusyWorld& world) {
  if (fillNanoseconds > 0) return fillNanoseconds;
  constexpr int kRuns = 2000;
  const auto start = Clock::now();
  for (int i = 0; i < kRuns; ++i)
    FillOnce(world);
  const std::chrono::duration<double, std::nano> spent = Clock::now() - start;
  return spent.count() / kRuns;
}

void Report(benchmark::State& state, BusyWorld& world, double nanoseconds, long allocations) {
  state.counters["ratio_to_fill"] = nanoseconds / FillReference(world);
  state.counters["allocs_per_run"] =
      benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}

void BM_Fill(benchmark::State& state) {
  BusyWorld world;
  fillNanoseconds = NanosecondsPerRun(state, [&] { FillOnce(world); });
}
BENCHMARK(BM_Fill);

void BM_ScreenDrawBusy(benchmark::State& state) {
  BusyWorld world;
  const long before = testing::AllocationCount();
  const double nanoseconds = NanosecondsPerRun(state, [&] {
    world.game.Screen_Draw();
    benchmark::ClobberMemory();
  });
  Report(state, world, nanoseconds, testing::AllocationCount() - before);
}
BENCHMARK(BM_ScreenDrawBusy);

void BM_CaptionDraw(benchmark::State& state) {
  BusyWorld world;
  world.EndTheGame();
  const long before = testing::AllocationCount();
  const double nanoseconds = NanosecondsPerRun(state, [&] {
    // The caption counts its ticks; back to its first one before it could end the game.
    world.game.EndCount = 0;
    world.game.Screen_Draw();
    benchmark::ClobberMemory();
  });
  Report(state, world, nanoseconds, testing::AllocationCount() - before);
}
BENCHMARK(BM_CaptionDraw);

// The busy moment is put back before every tick (a hundred nanoseconds of copying), so the game
// never runs down and never returns to the menu.
void BM_GameTickBusy(benchmark::State& state) {
  BusyWorld world;
  const long before = testing::AllocationCount();
  const double nanoseconds = NanosecondsPerRun(state, [&] {
    world.Restore();
    world.game.Game_Tick();
    benchmark::ClobberMemory();
  });
  Report(state, world, nanoseconds, testing::AllocationCount() - before);
}
BENCHMARK(BM_GameTickBusy);

// A tick as the timer plays it: the copy of the world before, the tick, and the sounds it calls
// for.
void BM_TimerTickWithSounds(benchmark::State& state) {
  BusyWorld world;
  const long before = testing::AllocationCount();
  const double nanoseconds = NanosecondsPerRun(state, [&] {
    world.Restore();
    world.game.Tim_mainO_Timer();
    benchmark::ClobberMemory();
  });
  Report(state, world, nanoseconds, testing::AllocationCount() - before);
}
BENCHMARK(BM_TimerTickWithSounds);

// The sounds alone: the copy of the world and the comparison with it, every slot looked at.
void BM_SoundCues(benchmark::State& state) {
  BusyWorld world;
  const long before = testing::AllocationCount();
  const double nanoseconds = NanosecondsPerRun(state, [&] {
    const sound::WorldBefore snapshot = sound::Snapshot(world.game);
    benchmark::DoNotOptimize(sound::TickSounds(snapshot, world.game));
  });
  Report(state, world, nanoseconds, testing::AllocationCount() - before);
}
BENCHMARK(BM_SoundCues);

}  // namespace
}  // namespace kurpo::bench
