// The three enemies that no bubble can trap: the Hook drifting in at a fixed height, the Lurker
// that creeps below the sea and surfaces at its fish's height, and the Pillar that slides in below
// the sea, shoots up when it nears its fish and sinks again.
#include "sim/kinds.h"
#include "sim/world.h"

namespace kurpo {

namespace {

constexpr int16_t kHookDrifting = 2;
constexpr int16_t kLurkerHidden = 2;
constexpr int16_t kLurkerSurfaced = 3;
constexpr int16_t kPillarApproaching = 2;
constexpr int16_t kPillarRising = 3;
constexpr int16_t kPillarSinking = 4;

// Both hidden kinds wait at this height, one row below the sea, where nobody sees them.
constexpr int32_t kBelowTheSea = 300;

// The Lurker surfaces once it is this close to the right of its fish; the Pillar rises once it is
// this close.
constexpr int32_t kLurkerReach = 64;
constexpr int32_t kPillarReach = 50;

// The Pillar's column rises until its top is above this row, then sinks back out of the sea.
constexpr int32_t kPillarTop = 120;
constexpr int32_t kPillarStep = 10;
// The Pillar slides at a speed of its own, not with the current.
constexpr int32_t kPillarSpeed = 3;

// The Hook and the Lurker leave the sea at either side; the Pillar only ever moves left.
bool OutAtASide(int32_t x) {
  return x < -32 || x > 400;
}

// No bubble traps these three kinds, but a trappable kind may move as one of them: trapped or
// kicked, it is moved as any enemy is, and true comes back.
bool MovedAsAnyEnemy(Frm_mainO& world, int16_t e) {
  switch (world.Enemies[e].State) {
    case Trapped:
      world.Enemy_Trapped(e);
      return true;
    case Kicked:
      world.Enemy_Kicked(e);
      return true;
    default:
      return false;
  }
}

}  // namespace

void Frm_mainO::Hook_Move(int16_t e) {
  EnemyRec& hook = Enemies[e];
  if (MovedAsAnyEnemy(*this, e)) return;
  if (hook.State == Spawn) {
    hook.X = 400;
    hook.Y = RandomBelow(200) + 50;
    hook.State = kHookDrifting;
    TakeKind(hook);
  }
  // It drifts already on its spawn tick, and never changes its height.
  hook.X += ScrollX;
  if (OutAtASide(hook.X)) hook.State = Free;
}

void Frm_mainO::Lurker_Move(int16_t e) {
  EnemyRec& lurker = Enemies[e];
  if (MovedAsAnyEnemy(*this, e)) return;
  if (lurker.State == Spawn) {
    TakeKind(lurker);
    lurker.State = kLurkerHidden;
    lurker.X = 400;
    lurker.Y = kBelowTheSea;
    lurker.Turn = 0;
    lurker.Target = int16_t(RandomBelow(Player));
  } else if (lurker.State == kLurkerHidden) {
    // It looks from where it stood before this tick's move, and takes its fish's height once: a
    // surfaced Lurker does not follow its fish up or down.
    const PlayerRec& fish = Players[lurker.Target];
    if (lurker.X < fish.X + kLurkerReach) {
      lurker.State = kLurkerSurfaced;
      lurker.Y = fish.Y;
    }
  }

  lurker.X += ScrollX;
  if (OutAtASide(lurker.X)) lurker.State = Free;

  // Two frames by turns, the first on the spawn tick.
  lurker.Turn = int16_t(lurker.Turn + 1);
  if (lurker.Turn == 0) {
    lurker.SrcX = 0;
    lurker.MaskX = 64;
  } else {
    lurker.Turn = -1;
    lurker.SrcX = 32;
    lurker.MaskX = 96;
  }
}

void Frm_mainO::Pillar_Move(int16_t e) {
  EnemyRec& pillar = Enemies[e];
  if (MovedAsAnyEnemy(*this, e)) return;
  switch (pillar.State) {
    case Spawn:
      pillar.X = 400;
      pillar.Y = kBelowTheSea;
      TakeKind(pillar);
      pillar.Target = int16_t(RandomBelow(Player));
      pillar.State = kPillarApproaching;
      break;
    case kPillarApproaching:
      // Judged from where it stood before this tick's move; the rise starts on the next update.
      if (pillar.X - kPillarReach < Players[pillar.Target].X) pillar.State = kPillarRising;
      break;
    case kPillarRising:
      pillar.Y -= kPillarStep;
      if (pillar.Y < kPillarTop) pillar.State = kPillarSinking;
      break;
    case kPillarSinking:
      pillar.Y += kPillarStep;
      if (pillar.Y > kBelowTheSea) pillar.State = Free;
      break;
    default:
      break;
  }

  // It keeps sliding left in every state, and leaves at the left edge at whatever height it has.
  pillar.X -= kPillarSpeed;
  if (pillar.X < -32) pillar.State = Free;
}

}  // namespace kurpo
