// One tick of everything that moves: the foam, each player's fish and bubbles, and every live enemy
// by its kind; and the two rules that all trappable kinds share, for a trapped and a kicked enemy.
#include "sim/kinds.h"
#include "sim/world.h"

namespace kurpo {

namespace {

constexpr int16_t kFoamEvery = 50;
constexpr int16_t kFoamSlots = 3;  // only the first three foam slots are ever used
constexpr int16_t kFoamSpawn = 1;
constexpr int16_t kFoamRising = 2;
constexpr int32_t kFoamLook = 64;  // the second look lies one picture and mask further right

}  // namespace

void Frm_mainO::World_Move() {
  // An attempt that finds every foam slot busy is lost: the next one is a full period later.
  FoamCount = int16_t(FoamCount + 1);
  if (FoamCount >= kFoamEvery) {
    for (int16_t k = 0; k < kFoamSlots; ++k) {
      if (Foams[k].State == 0) {
        Foams[k].State = kFoamSpawn;
        break;
      }
    }
    FoamCount = 0;
  }
  for (int16_t k = 0; k < kFoamSlots; ++k) {
    if (Foams[k].State != 0) Foam_Move(k);
  }

  // The bubbles of a player who is out still fly until they run down.
  const int16_t players = Player;
  for (int16_t p = 0; p < players; ++p) {
    if (Players[p].State <= Sink) Player_Move(p);
    Shot_Move(p);
  }

  // An enemy placed by the script this tick is set up by its kind's routine here; a slot of no
  // known kind is not moved at all.
  for (int16_t e = 0; e <= 10; ++e) {
    const EnemyRec& enemy = Enemies[e];
    if (enemy.State <= 0 || !HasRow(enemy.Kind)) continue;
    const KindMove move = KindOf(enemy.Kind).move;
    if (move != nullptr) (this->*move)(e);
  }
}

void Frm_mainO::Foam_Move(int16_t k) {
  FoamRec& foam = Foams[k];
  if (foam.State == kFoamSpawn) {
    // A foam may start right of the playfield and drift into it; it does not move on this tick.
    foam.X = RandomBelow(450);
    foam.Y = 300;
    foam.State = kFoamRising;
    foam.SrcX = RandomBelow(2) * kFoamLook;
    foam.SrcY = 128;
    foam.MaskX = foam.SrcX + 32;
    foam.MaskY = 128;
  } else if (foam.State == kFoamRising) {
    foam.X += ScrollX;
    foam.Y -= 2;
    if (foam.Y < -32) foam.State = 0;
  }
}

void Frm_mainO::Enemy_Trapped(int16_t e) {
  EnemyRec& enemy = Enemies[e];
  enemy.TrapTime = int16_t(enemy.TrapTime - 1);
  // Released, it goes on from its bubble's place, in its first own state.
  if (enemy.TrapTime <= 0) enemy.State = 2;
  // A bubble does not drift with the current: it rises straight up, and may leave at the top in
  // the very update that released it.
  enemy.Y -= 2;
  if (enemy.Y < -32) enemy.State = Free;
}

void Frm_mainO::Enemy_Kicked(int16_t e) {
  EnemyRec& enemy = Enemies[e];
  enemy.Y += 32;
  if (enemy.Y > 300) enemy.State = Free;
}

}  // namespace kurpo
