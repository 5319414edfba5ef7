// A late moment of a busy two-player game, built by hand so every benchmark draws and moves the
// same amount: every enemy slot taken (a chain with its tail and two marked segments, a trapped
// boss, trapped and kicked enemies, a pillar), twelve bubbles in flight, both fish, three foams
// and the HUD.
#pragma once

#include "platform/headless/headless_platform.h"
#include "shell/game_window.h"

namespace kurpo::bench {

struct BusyWorld {
  HeadlessPlatform platform{7};
  GameWindow game{platform};

  decltype(game.Players) players{};
  decltype(game.Enemies) enemies{};
  decltype(game.Tails) tails{};
  decltype(game.Shots) shots{};
  decltype(game.Foams) foams{};
  int16_t playersOut = 0;
  int16_t endCount = 0;
  int32_t spawnCount = 0;
  int32_t scriptPos = 0;
  int16_t foamCount = 0;

  BusyWorld() {
    game.CreateWindow();
    game.Player = 2;
    game.Game_Init();
    game.Running = True;
    for (int16_t k = 0; k <= 2; ++k)
      game.Foams[k] =
          FoamRec{2, 100 * k + 20, 280 - 90 * k, 64 * (k % 2), 128, 64 * (k % 2) + 32, 128};

    // Kind, state, cells and size as each kind's routine leaves them.
    const auto place = [this](int16_t e, int16_t kind, int16_t state, int32_t x, int32_t y,
                              int32_t srcX, int32_t srcY, int32_t maskX, int32_t maskY,
                              int32_t w = 32, int32_t h = 32) {
      game.Enemies[e] =
          EnemyRec{kind, state, 1, x, y, srcX, srcY, maskX, maskY, w, h, 0, 0, 0, 0, 0, 30};
    };
    place(0, Faller, 2, 40, 60, 0, 32, 64, 32);
    place(1, Pulser, 2, 300, 90, 0, 0, 64, 0);
    place(2, Dasher, 2, 200, 200, 0, 96, 128, 96);
    place(3, Hook, 2, 350, 150, 192, 64, 224, 64);
    place(4, Chain, 2, 160, 110, 0, 64, 64, 64);
    place(5, Lurker, 3, 120, 230, 32, 160, 96, 160);
    place(6, Pillar, 3, 330, 140, 256, 0, 288, 0, 32, 192);
    place(7, SpreadCap, Trapped, 70, 170, 96, 32, 192, 32);
    place(8, Dasher, Trapped, 260, 40, 64, 96, 192, 96);
    place(9, Boss, Trapped, 230, 110, 128, 128, 192, 128, 64, 64);
    place(10, LifeCap, Kicked, 20, 250, 128, 0, 160, 0);
    game.Enemies[4].HP = 2;
    game.Enemies[9].HP = 0;

    TailRec& tail = game.Tails[0];
    tail.InUse = 1;
    for (int16_t j = 0; j <= 2; ++j) {
      tail.SegState[j] = j < 2 ? Trapped : int16_t(1);
      tail.SegX[j] = game.Enemies[4].X + 20 * (j + 1);
      tail.SegY[j] = game.Enemies[4].Y - 20 * (j + 1);
    }
    tail.SrcX = 128;
    tail.SrcY = 64;
    tail.MaskX = 160;
    tail.MaskY = 64;
    tail.W = 32;
    tail.H = 32;

    for (int16_t p = 0; p <= 1; ++p) {
      PlayerRec& fish = game.Players[p];
      fish.X = 90 + 180 * p;
      fish.Y = 150 + 40 * p;
      fish.SrcX = 96;
      fish.SrcY = 96;
      fish.MaskX = 96;
      fish.MaskY = 128;
      fish.W = 32;
      fish.H = 32;
      fish.Spread = 5;
      // Six bubbles of a full volley, a few ticks out from the fish.
      for (int16_t k = 0; k <= 5; ++k) {
        ShotRec& shot = game.Shots[p * 6 + k];
        shot = ShotRec{1, 30, 12, 1, 0, 0};
        shot.X = fish.X + 40 * game.ShotDX[k];
        shot.Y = fish.Y + 40 * game.ShotDY[k];
      }
    }

    players = game.Players;
    enemies = game.Enemies;
    tails = game.Tails;
    shots = game.Shots;
    foams = game.Foams;
    spawnCount = game.SpawnCount;
    scriptPos = game.ScriptPos;
    foamCount = game.FoamCount;
  }

  // Every player out: the frame ends with GAME OVER over it.
  void EndTheGame() {
    playersOut = game.Player;
    Restore();
  }

  // Back to the busy moment, so that every timed tick has the same amount to do.
  void Restore() {
    game.Players = players;
    game.Enemies = enemies;
    game.Tails = tails;
    game.Shots = shots;
    game.Foams = foams;
    game.PlayersOut = playersOut;
    game.EndCount = endCount;
    game.SpawnCount = spawnCount;
    game.ScriptPos = scriptPos;
    game.FoamCount = foamCount;
  }
};

}  // namespace kurpo::bench
