// The three kinds that swim freely and can be caught in one bubble: the Faller sinks from the top,
// the Pulser crosses sideways and climbs in spurts towards its fish, the Dasher crosses fast and
// follows its fish's height.
#include "sim/kinds.h"
#include "sim/world.h"

namespace kurpo {

namespace {

constexpr int16_t kSwimming = 2;

// Cells of the enemy sheet.
constexpr int32_t kFallerEye = 0;
constexpr int32_t kFallerEyeShut = 32;
constexpr int32_t kPulserSpread = 0;       // with mask 64
constexpr int32_t kPulserContracted = 32;  // with mask 96, while it climbs
constexpr int16_t kPulserCycle = 12;
constexpr int16_t kPulserClimb = -3;
constexpr int16_t kPulserSink = 1;
constexpr int32_t kPulserSpeed = 4;
constexpr int32_t kDasherSpeed = 15;

}  // namespace

void Frm_mainO::Faller_Move(int16_t e) {
  EnemyRec& faller = Enemies[e];
  switch (faller.State) {
    case Spawn:
      faller.X = RandomBelow(300) + 100;
      faller.Y = -32;
      faller.State = kSwimming;
      TakeKind(faller);
      break;
    case kSwimming:
      // Gone at either side or the bottom; a Faller that leaves does not blink any more.
      if (faller.X < -32 || faller.X > 400 || faller.Y > 300) {
        faller.State = Free;
        return;
      }
      faller.X += ScrollX;
      faller.Y += 2;
      break;
    case Trapped:
      Enemy_Trapped(e);
      break;
    case Kicked:
      Enemy_Kicked(e);
      break;
    default:
      break;
  }
  // One update in twenty the eye shuts; both pictures share the urchin mask.
  faller.SrcX = RandomBelow(20) == 10 ? kFallerEyeShut : kFallerEye;
}

void Frm_mainO::Pulser_Move(int16_t e) {
  EnemyRec& pulser = Enemies[e];
  switch (pulser.State) {
    case Spawn:
      if (RandomBelow(2) == 0) {
        pulser.X = -32;
        pulser.Turn = 0;
      } else {
        pulser.X = 400;
        pulser.Turn = 1;
      }
      pulser.Y = RandomBelow(268);
      pulser.State = kSwimming;
      TakeKind(pulser);
      pulser.Count = kPulserCycle;
      pulser.Target = int16_t(RandomBelow(Player));
      // Until its first decision a new Pulser glides level, whatever the slot's last occupant left
      // here (a chain leaves its tail's index, which would make it sink fast).
      pulser.Aux = 0;
      break;
    case kSwimming:
      // Only the edge it swims towards, tested before this tick's move.
      if (pulser.Turn == 0) {
        if (pulser.X > 400) {
          pulser.State = Free;
          return;
        }
        pulser.X += kPulserSpeed;
      } else {
        if (pulser.X < -32) {
          pulser.State = Free;
          return;
        }
        pulser.X -= kPulserSpeed;
      }
      pulser.X += ScrollX;
      if (pulser.Count == 0) {
        // Only a fish strictly higher up makes it climb.
        if (pulser.Y > Players[pulser.Target].Y) {
          pulser.Aux = kPulserClimb;
          pulser.SrcX = kPulserContracted;
          pulser.MaskX = 96;
        } else {
          pulser.Aux = kPulserSink;
          pulser.SrcX = kPulserSpread;
          pulser.MaskX = 64;
        }
        pulser.Count = kPulserCycle;
      } else if (pulser.Count < 3) {
        // The last two ticks of every cycle sink, in the plain picture.
        pulser.Aux = kPulserSink;
        pulser.SrcX = kPulserSpread;
        pulser.MaskX = 64;
      }
      pulser.Count = int16_t(pulser.Count - 1);
      pulser.Y += pulser.Aux;
      break;
    case Trapped:
      Enemy_Trapped(e);
      break;
    case Kicked:
      Enemy_Kicked(e);
      break;
    default:
      break;
  }
}

void Frm_mainO::Dasher_Move(int16_t e) {
  EnemyRec& dasher = Enemies[e];
  switch (dasher.State) {
    case Spawn:
      TakeKind(dasher);
      if (RandomBelow(2) == 0) {
        dasher.X = -32;
        dasher.Turn = 0;
        dasher.SrcX = 64;
        dasher.MaskX = 192;
      } else {
        dasher.X = 400;
        dasher.Turn = 1;
      }
      dasher.Y = RandomBelow(200) + 50;
      dasher.State = kSwimming;
      dasher.Count = 0;
      dasher.Target = int16_t(RandomBelow(Player));
      break;
    case kSwimming:
      // Two swimming frames by turns; Count runs 0, 1, 0, 1 ...
      if (dasher.Turn == 0) {
        if (dasher.X > 400) {
          dasher.State = Free;
          return;
        }
        dasher.X += kDasherSpeed;
        if (dasher.Count == 0) {
          SetCells(dasher, 64, 96, 192, 96);
        } else {
          dasher.Count = -1;
          SetCells(dasher, 96, 96, 224, 96);
        }
      } else {
        if (dasher.X < -32) {
          dasher.State = Free;
          return;
        }
        dasher.X -= kDasherSpeed;
        if (dasher.Count == 0) {
          SetCells(dasher, 32, 96, 160, 96);
        } else {
          dasher.Count = -1;
          SetCells(dasher, 0, 96, 128, 96);
        }
      }
      dasher.X += ScrollX;
      dasher.Count = int16_t(dasher.Count + 1);
      // Closes in on its fish's height a pixel a tick; level with it, it moves down.
      if (dasher.Y > Players[dasher.Target].Y) {
        dasher.Y -= 1;
      } else {
        dasher.Y += 1;
      }
      break;
    case Trapped:
      Enemy_Trapped(e);
      break;
    case Kicked:
      Enemy_Kicked(e);
      break;
    default:
      break;
  }
}

}  // namespace kurpo
