// A game already in play on the headless platform, without going through the menu: for tests that
// call the routines of one tick directly.
#pragma once

#include <vector>

#include "tests/game_fixture.h"

namespace kurpo::testing {

// Field by field, since records have padding that a byte comparison would read.
inline bool SameEnemy(const EnemyRec& a, const EnemyRec& b) {
  return a.Kind == b.Kind && a.State == b.State && a.HP == b.HP && a.X == b.X && a.Y == b.Y &&
         a.SrcX == b.SrcX && a.SrcY == b.SrcY && a.MaskX == b.MaskX && a.MaskY == b.MaskY &&
         a.W == b.W && a.H == b.H && a.Target == b.Target && a.Turn == b.Turn &&
         a.Count == b.Count && a.Aux == b.Aux && a.VDir == b.VDir && a.TrapTime == b.TrapTime;
}

inline bool SamePlayer(const PlayerRec& a, const PlayerRec& b) {
  return a.State == b.State && a.Lives == b.Lives && a.Shield == b.Shield && a.X == b.X &&
         a.Y == b.Y && a.VX == b.VX && a.VY == b.VY && a.Fire == b.Fire && a.SrcX == b.SrcX &&
         a.SrcY == b.SrcY && a.MaskX == b.MaskX && a.MaskY == b.MaskY && a.W == b.W && a.H == b.H &&
         a.Frame == b.Frame && a.Spread == b.Spread && a.Hold == b.Hold && a.Reach == b.Reach &&
         a.Timer == b.Timer;
}

class PlayTest : public GameTest {
 protected:
  // A freshly reset world for one or two players, its window created and filled with the sea.
  void NewGame(int16_t players) {
    game.CreateWindow();
    game.Player = players;
    game.Game_Init();
    game.Running = True;
  }

  void HoldKeys(const std::vector<int>& keys) {
    platform.ReleaseAllKeys();
    for (int key : keys)
      platform.SetKeyHeld(key, true);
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
