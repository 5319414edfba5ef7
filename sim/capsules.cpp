// The four capsules, which bounce leftward across the sea and give a power-up when a fish touches
// one in its bubble, and the contacts between the fish and every enemy: hurt, kick or collect.
#include "sim/kinds.h"
#include "sim/world.h"

namespace kurpo {

namespace {

constexpr int16_t kMoving = 2;
constexpr int32_t kCapsuleSpeed = 4;
constexpr int32_t kBounceStep = 4;

constexpr int16_t kMaxSpread = 5;
constexpr int16_t kMaxReach = 20;
constexpr int16_t kMaxHold = 60;
constexpr int16_t kHoldStep = 5;
constexpr int16_t kFullShield = 4;

}  // namespace

void Frm_mainO::Capsule_Move(int16_t j) {
  EnemyRec& capsule = Enemies[j];
  switch (capsule.State) {
    case Spawn:
      TakeKind(capsule);
      capsule.State = kMoving;
      capsule.X = 399;
      capsule.Y = 150;
      capsule.VDir = int16_t(RandomBelow(2));
      break;
    case kMoving:
      // Gone at the left edge, tested before this tick's step; the step is still taken.
      if (capsule.X < -32) capsule.State = Free;
      capsule.X -= kCapsuleSpeed;
      // The tick that turns it still steps the old way, so it overshoots each edge by one step.
      if (capsule.VDir == 0) {
        if (capsule.Y < 0) capsule.VDir = 1;
        capsule.Y -= kBounceStep;
      } else {
        if (capsule.Y > 268) capsule.VDir = 0;
        capsule.Y += kBounceStep;
      }
      break;
    case Trapped:
      Enemy_Trapped(j);
      break;
    case Kicked:
      // A fish collects a trapped capsule rather than kick it; a kind that moves as one but gives
      // nothing is kicked out as any enemy.
      Enemy_Kicked(j);
      break;
    default:
      break;
  }
}

void Frm_mainO::Player_Collide() {
  const int16_t players = Player;
  for (int16_t i = 0; i < players; ++i) {
    PlayerRec& fish = Players[i];
    // A hurt, sinking or finished fish touches nothing.
    if (fish.State >= Hurt) continue;
    // The fish's state is not looked at again in its pass: a fish hurt by one enemy still kicks
    // and collects the trapped ones after it.
    for (int16_t j = 0; j <= 10; ++j) {
      EnemyRec& enemy = Enemies[j];
      if (enemy.State == Free || enemy.State == Kicked) continue;
      if (!InContactBox(fish.X, fish.Y, enemy)) continue;
      if (enemy.State != Trapped) {
        fish.State = Hurt;
        fish.Timer = 0;
        continue;
      }
      // A trapped enemy with a power-up is collected, any other is kicked.
      switch (KindOf(enemy.Kind).powerUp) {
        case PowerUp::Spread:
          fish.Spread = int16_t(fish.Spread + 1);
          if (fish.Spread > kMaxSpread) fish.Spread = kMaxSpread;
          enemy.State = Free;
          break;
        case PowerUp::Reach:
          fish.Reach = int16_t(fish.Reach + 1);
          if (fish.Reach > kMaxReach) fish.Reach = kMaxReach;
          enemy.State = Free;
          break;
        case PowerUp::Hold:
          fish.Hold = int16_t(fish.Hold + kHoldStep);
          if (fish.Hold > kMaxHold) fish.Hold = kMaxHold;
          enemy.State = Free;
          break;
        case PowerUp::Shield:
          fish.Shield = kFullShield;
          enemy.State = Free;
          break;
        case PowerUp::None:
          enemy.State = Kicked;
          break;
      }
    }
  }
}

}  // namespace kurpo
