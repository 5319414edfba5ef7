// The world's reset at every new game, and the game's access to chance.
#include <cmath>

#include "sim/world.h"

namespace kurpo {

namespace {

// Digits are enemy kinds, three to a group, one group every eight seconds; the last eleven groups
// repeat for as long as the game lasts.
constexpr std::string_view kSpawnScript =
    "10010011949041011139A3433A01C3433111BBC1943333333331C7243B9A422321223140212594210111111111111"
    "AC06401705C2253B5047033394A50045126552451352C51B54353356AC90170561B4257922349117A333CA79AB000"
    "0008005305201703CB70A360170429570C10700";
static_assert(kSpawnScript.size() == 3 * (kLastGroup + 1));

}  // namespace

void NewFish(PlayerRec& fish) {
  fish.State = Swim;
  fish.Shield = 4;
  fish.X = 50;
  fish.Y = 200;
  fish.VX = 1;
  fish.VY = 0;
  fish.Fire = 0;
  fish.Spread = 0;
  fish.Hold = 30;
  fish.Reach = 15;
  fish.Timer = 0;
}

Frm_mainO::Frm_mainO(Platform& platform)
    : screen(platform.WindowImage(WindowId::Game), text), platform_(platform) {
  for (const double points : kTextSizes)
    text.Prepare(points);
}

Frm_mainO::~Frm_mainO() = default;

int32_t Frm_mainO::RandomBelow(int32_t n) {
  return static_cast<int32_t>(std::floor(platform_.Random() * n));
}

// Resets exactly what a new game needs; every other field keeps what the last game left in it.
void Frm_mainO::Game_Init() {
  screen.FillBox(0, 0, 400, 300, SeaColour);

  constexpr int16_t kDirX[6] = {1, -1, 1, 1, -1, -1};
  constexpr int16_t kDirY[6] = {0, 0, 1, -1, 1, -1};
  for (int16_t k = 0; k <= 5; ++k) {
    ShotDX[k] = kDirX[k];
    ShotDY[k] = kDirY[k];
  }

  for (int16_t p = 0; p <= 1; ++p) {
    NewFish(Players[p]);
    Players[p].Lives = 2;
    Players[p].Frame = 0;
  }

  if (ReplaySeed) {
    Seed = *ReplaySeed;
    platform_.SeedRandom(Seed);
  } else {
    Seed = platform_.SeedRandomFromClock();
  }

  SpawnEvery = 80;
  SpawnCount = 0;
  ScriptPos = 3 * StartGroup;

  for (int16_t i = 0; i <= 10; ++i) {
    Enemies[i].State = Free;
    Tails[i].InUse = 0;
  }

  Script = kSpawnScript;
  ScrollX = -1;

  for (int16_t i = 0; i <= 12; ++i)
    Shots[i].Active = 0;

  FoamCount = 45;

  for (int16_t i = 0; i <= 12; ++i)
    Foams[i].State = 0;

  PlayersOut = 0;
  EndCount = 0;
  BossDown = 0;
}

}  // namespace kurpo
