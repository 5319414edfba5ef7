// How long one tick of a busy world takes on the headless platform, and how many heap allocations
// it makes (there should be none: everything a frame needs is ready before the first tick).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/headless_platform.h"
#include "shell/world.h"
#include "sound/cues.h"

namespace {

// Every allocation of the program is counted, so that a benchmark can report those of its loop.
std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t /*size*/) noexcept {
  std::free(block);
}

namespace kurpo {
namespace {

// Two fish blowing full volleys, three foams, every enemy slot taken (a chain with its tail, a
// trapped boss, trapped and kicked enemies), as a late moment of a two-player game might look.
struct BusyWorld {
  HeadlessPlatform platform{7};
  Frm_mainO game{platform};

  decltype(game.Players) players{};
  decltype(game.Enemies) enemies{};
  decltype(game.Tails) tails{};
  decltype(game.Shots) shots{};
  decltype(game.Foams) foams{};

  BusyWorld() {
    game.CreateWindow();
    game.Player = 2;
    game.Game_Init();
    game.Running = True;
    for (int16_t k = 0; k <= 2; ++k)
      game.Foams[k] =
          FoamRec{2, 100 * k + 20, 280 - 90 * k, 64 * (k % 2), 128, 64 * (k % 2) + 32, 128};
    for (int16_t e = 0; e <= 10; ++e) {
      EnemyRec& enemy = game.Enemies[e];
      enemy = EnemyRec{};
      enemy.Kind = int16_t(e % 5 + 1);
      enemy.State = e % 3 == 0 ? Trapped : int16_t(2);
      enemy.HP = 1;
      enemy.X = 30 * e + 10;
      enemy.Y = 20 * e + 40;
      enemy.SrcX = 0;
      enemy.SrcY = 96;
      enemy.MaskX = 128;
      enemy.MaskY = 96;
      enemy.W = 32;
      enemy.H = 32;
      enemy.TrapTime = 30;
    }
    EnemyRec& chain = game.Enemies[4];
    chain.Kind = Chain;
    chain.Aux = 0;
    TailRec& tail = game.Tails[0];
    tail.InUse = 1;
    for (int16_t j = 0; j <= 5; ++j) {
      tail.SegState[j] = j == 1 ? Trapped : int16_t(1);
      tail.SegX[j] = chain.X - 20 * (j + 1);
      tail.SegY[j] = chain.Y;
    }
    tail.SrcX = 128;
    tail.SrcY = 64;
    tail.MaskX = 160;
    tail.MaskY = 64;
    tail.W = 32;
    tail.H = 32;
    EnemyRec& boss = game.Enemies[9];
    boss = EnemyRec{Boss, Trapped, 0, 250, 120, 128, 128, 192, 128, 64, 64, 0, 0, 0, 0, 0, 40};
    game.Enemies[10].State = Kicked;
    for (int16_t p = 0; p <= 1; ++p) {
      game.Players[p].Spread = 5;
      game.Players[p].X = 80 + 150 * p;
      game.Players[p].Y = 150;
    }
    platform.SetKeyHeld(vk::Z, true);
    platform.SetKeyHeld(vk::Up, true);
    platform.SetKeyHeld(vk::J, true);
    platform.SetKeyHeld(vk::Numpad8, true);
    game.Game_Tick();  // both fish blow: twelve bubbles in flight
    players = game.Players;
    enemies = game.Enemies;
    tails = game.Tails;
    shots = game.Shots;
    foams = game.Foams;
  }

  // Back to the busy moment, so that every timed tick has the same amount to do.
  void Restore() {
    game.Players = players;
    game.Enemies = enemies;
    game.Tails = tails;
    game.Shots = shots;
    game.Foams = foams;
  }
};

void RunTicks(benchmark::State& state, void (*tick)(Frm_mainO&)) {
  BusyWorld world;
  const long before = allocations.load();
  for (auto _ : state) {
    world.Restore();
    tick(world.game);
    benchmark::DoNotOptimize(world.platform.WindowImage(WindowId::Game).pixels.data());
  }
  state.counters["allocs_per_tick"] =
      benchmark::Counter(double(allocations.load() - before), benchmark::Counter::kAvgIterations);
}

void BM_GameTick(benchmark::State& state) {
  RunTicks(state, [](Frm_mainO& game) { game.Game_Tick(); });
}
BENCHMARK(BM_GameTick);

void BM_WorldMove(benchmark::State& state) {
  RunTicks(state, [](Frm_mainO& game) { game.World_Move(); });
}
BENCHMARK(BM_WorldMove);

void BM_ScreenDraw(benchmark::State& state) {
  RunTicks(state, [](Frm_mainO& game) { game.Screen_Draw(); });
}
BENCHMARK(BM_ScreenDraw);

// A tick as the timer plays it: the copy of the world before, the tick, and the sounds it calls
// for.
void BM_TimerTickWithSounds(benchmark::State& state) {
  RunTicks(state, [](Frm_mainO& game) { game.Tim_mainO_Timer(); });
}
BENCHMARK(BM_TimerTickWithSounds);

// The sounds alone: the copy of the world and the comparison with it, every slot looked at.
void BM_SoundCues(benchmark::State& state) {
  RunTicks(state, [](Frm_mainO& game) {
    const sound::WorldBefore before = sound::Snapshot(game);
    benchmark::DoNotOptimize(sound::TickSounds(before, game));
  });
}
BENCHMARK(BM_SoundCues);

// The cost of putting the busy moment back, which the others include.
void BM_RestoreOnly(benchmark::State& state) {
  RunTicks(state, [](Frm_mainO&) {});
}
BENCHMARK(BM_RestoreOnly);

}  // namespace
}  // namespace kurpo

BENCHMARK_MAIN();
