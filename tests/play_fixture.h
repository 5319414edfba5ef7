// A game already in play on the headless platform, without going through the menu: for tests that
// call the routines of one tick directly.
#pragma once

#include <vector>

#include "shell/input_sample.h"
#include "tests/game_fixture.h"

namespace kurpo::testing {

class PlayTest : public GameTest {
 protected:
  // A freshly reset world for one or two players, its window created and filled with the sea.
  void NewGame(int16_t players) {
    game.CreateWindow();
    game.Player = players;
    game.Game_Init();
    game.Running = True;
  }

  // The keys held from now on, and the record the next tick's rules read, as the shell samples it.
  void HoldKeys(const std::vector<int>& keys) {
    platform.ReleaseAllKeys();
    for (int key : keys)
      platform.SetKeyHeld(key, true);
    game.Input = SampleInput(game.Player, platform);
  }

  // An enemy slot set up as its kind's routine would leave it.
  EnemyRec& PlaceEnemy(int16_t e, int16_t kind, int16_t state, int32_t x, int32_t y, int16_t hp = 1,
                       int32_t w = 32, int32_t h = 32) {
    EnemyRec& enemy = game.Enemies[e];
    enemy.Kind = kind;
    enemy.State = state;
    enemy.X = x;
    enemy.Y = y;
    enemy.W = w;
    enemy.H = h;
    enemy.HP = hp;
    return enemy;
  }
};

}  // namespace kurpo::testing
