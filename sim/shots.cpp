// A player's bubbles: each flies along its course, slows by one pixel a tick, and is spent on the
// first enemy it touches, which loses a hit point and is trapped when it has none left.
#include "sim/world.h"

namespace kurpo {

namespace {

// An enemy that a bubble can touch. One in its spawn state is skipped too: the script has only
// just placed it, and until its kind's routine sets it up its slot still holds the previous
// occupant's place, size and hit points, so a bubble could catch an invisible enemy there and
// trap a chain or the boss before they took their tail or their picture.
bool Touchable(const EnemyRec& enemy) {
  return enemy.State > Spawn && enemy.State != Kicked;
}

}  // namespace

void Frm_mainO::Shot_Move(int16_t index) {
  const int16_t first = int16_t(index * 6);
  for (int16_t i = first; i <= first + 5; ++i) {
    ShotRec& shot = Shots[i];
    if (shot.Active == 0) continue;
    const int16_t k = int16_t(i - first);
    shot.X += ShotDX[k] * shot.Speed * shot.Dir;
    shot.Y += ShotDY[k] * shot.Speed;

    // A bubble spent on one enemy still hits every other one it touches in this tick.
    for (int16_t j = 0; j <= 10; ++j) {
      EnemyRec& enemy = Enemies[j];
      if (!Touchable(enemy) || !InContactBox(shot.X, shot.Y, enemy)) continue;
      shot.Active = 0;
      if (enemy.HP == Untrappable) continue;
      // An enemy already trapped has 0 left, so a new hit traps it again for a fresh Hold.
      enemy.HP = int16_t(enemy.HP - 1);
      if (enemy.HP < 1) {
        enemy.State = Trapped;
        enemy.TrapTime = shot.Hold;
        enemy.HP = 0;
      }
    }

    // A bubble that has slowed to a stop still tests for one tick before it ends.
    if (shot.Speed != 0) {
      shot.Speed = int16_t(shot.Speed - 1);
    } else {
      shot.Active = 0;
    }
  }
}

}  // namespace kurpo
