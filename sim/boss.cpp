// The Boss: it charges across to the left edge, drifts back to the right side, sweeps up and down
// there with a pause now and then, and charges again. It never drifts with the current and never
// leaves on its own: only a kick after its trap sinks it out, and that ends the game.
#include "sim/kinds.h"
#include "sim/world.h"

namespace kurpo {

namespace {

constexpr int16_t kCharge = 2;
constexpr int16_t kReturn = 3;
constexpr int16_t kUp = 4;
constexpr int16_t kDown = 5;
constexpr int16_t kPause = 6;

constexpr int32_t kChargeStep = 20;
constexpr int32_t kReturnStep = 10;
constexpr int32_t kSweepStep = 10;
constexpr int32_t kSinkStep = 20;
// Its right edge stays at 374 on the right side, its bottom edge at most at the sea's bottom.
constexpr int32_t kRightSide = 310;
constexpr int32_t kLowest = 300 - 64;

constexpr int16_t kPauseUpdates = 10;

}  // namespace

void Frm_mainO::Boss_Move(int16_t e) {
  EnemyRec& boss = Enemies[e];
  switch (boss.State) {
    case Spawn:
      boss.X = 400;
      boss.Y = 118;
      TakeKind(boss);
      boss.State = kCharge;
      break;
    case kCharge:
      boss.X -= kChargeStep;
      if (boss.X < 0) {
        boss.X = 0;
        boss.State = kReturn;
      }
      break;
    case kReturn:
      boss.X += kReturnStep;
      if (boss.X > kRightSide) {
        boss.X = kRightSide;
        boss.State = kUp;
      }
      break;
    case kUp:
    case kDown:
      if (boss.State == kUp) {
        boss.Y -= kSweepStep;
        if (boss.Y < 0) {
          boss.Y = 0;
          boss.State = kDown;
        }
      } else {
        boss.Y += kSweepStep;
        if (boss.Y > kLowest) {
          boss.Y = kLowest;
          boss.State = kUp;
        }
      }
      // One chance in 30 on every sweep step, the one that turns it included.
      if (RandomBelow(30) == 10) {
        boss.Turn = 0;
        boss.State = kPause;
      }
      break;
    case kPause:
      boss.Turn = int16_t(boss.Turn + 1);
      if (boss.Turn >= kPauseUpdates) boss.State = kCharge;
      break;
    case Trapped:
      // Its bubble holds it where it was caught: it neither rises nor drifts.
      boss.TrapTime = int16_t(boss.TrapTime - 1);
      if (boss.TrapTime <= 0) boss.State = kCharge;
      break;
    case Kicked:
      boss.Y += kSinkStep;
      if (boss.Y > 300) {
        boss.State = Free;
        BossDown = 1;
      }
      break;
    default:
      break;
  }
}

}  // namespace kurpo
