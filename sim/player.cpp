// The fish of one player: its controls, its momentum, its blow, its hurt, its sinking and the new
// fish that follows, and the look it shows on every tick.
#include "sim/world.h"

namespace kurpo {

namespace {

constexpr int16_t kMaxVX = 4;
constexpr int16_t kMaxVY = 3;
constexpr int32_t kMaxX = 400 - 32;
constexpr int32_t kMaxY = 300 - 32;
constexpr int16_t kBlowTicks = 20;
constexpr int16_t kHurtTicks = 20;
constexpr int32_t kSinkStep = 32;

// Sprite and mask rows of the player sheet.
constexpr int32_t kSwimRow = 0;
constexpr int32_t kSwimMaskRow = 32;
constexpr int32_t kBlinkRow = 64;
constexpr int32_t kBlowRow = 96;
constexpr int32_t kBlowMaskRow = 128;
constexpr int32_t kPaleMaskRow = 160;  // the blue silhouette: the washed-out look of a hurt fish

// Columns of the first frame facing left and facing right; each frame is one cell further.
constexpr int32_t kFacingLeftColumn = 0;
constexpr int32_t kFacingRightColumn = 96;

}  // namespace

void Frm_mainO::Player_Input(int16_t index) {
  PlayerRec& fish = Players[index];
  const int16_t seat = index == 0 ? int16_t(0) : int16_t(1);
  fish.Fire = 0;
  // Opposite controls held together cancel out; the fish keeps its speed while none is held.
  if (Holds(Input, seat, Control::Up)) fish.VY = int16_t(fish.VY - 1);
  if (Holds(Input, seat, Control::Down)) fish.VY = int16_t(fish.VY + 1);
  if (Holds(Input, seat, Control::Right)) fish.VX = int16_t(fish.VX + 1);
  if (Holds(Input, seat, Control::Left)) fish.VX = int16_t(fish.VX - 1);
  if (Holds(Input, seat, Control::Blow)) fish.Fire = 1;
  if (fish.VX > kMaxVX) {
    fish.VX = kMaxVX;
  } else if (fish.VX < -kMaxVX) {
    fish.VX = -kMaxVX;
  }
  if (fish.VY > kMaxVY) {
    fish.VY = kMaxVY;
  } else if (fish.VY < -kMaxVY) {
    fish.VY = -kMaxVY;
  }
}

void Frm_mainO::Player_Leave(int16_t index) {
  PlayerRec& fish = Players[index];
  if (fish.State == Out) return;
  fish.State = Out;
  fish.Lives = -1;
  fish.Shield = 0;
  PlayersOut = int16_t(PlayersOut + 1);
}

void Frm_mainO::Player_Move(int16_t index) {
  PlayerRec& fish = Players[index];
  switch (fish.State) {
    case Swim:
      Player_Input(index);
      // One tick in twenty the fish blinks.
      fish.SrcY = RandomBelow(20) == 10 ? kBlinkRow : kSwimRow;
      fish.MaskY = kSwimMaskRow;
      fish.W = 32;
      fish.H = 32;
      if (fish.Fire != 0) {
        fish.State = Blow;
        fish.Timer = 0;
        // The volley leaves from where the fish is before this tick's move; a bubble still in
        // flight in one of these slots starts over.
        const int16_t first = int16_t(index * 6);
        for (int16_t i = first; i <= first + fish.Spread; ++i) {
          ShotRec& shot = Shots[i];
          shot.Active = 1;
          shot.Hold = fish.Hold;
          shot.Speed = fish.Reach;
          shot.X = fish.X;
          shot.Y = fish.Y;
          shot.Dir = fish.VX < 0 ? int16_t(-1) : int16_t(1);
        }
      }
      break;
    case Blow:
      // Keys still steer, but the blow key does nothing until the blow is over.
      Player_Input(index);
      fish.SrcY = kBlowRow;
      fish.MaskY = kBlowMaskRow;
      fish.Timer = int16_t(fish.Timer + 1);
      if (fish.Timer >= kBlowTicks) fish.State = Swim;
      break;
    case Hurt:
      if (fish.Timer == 0) {
        fish.Shield = int16_t(fish.Shield - 1);
        if (fish.Shield < 1) {
          fish.Shield = 0;
          fish.State = Sink;
          fish.Lives = int16_t(fish.Lives - 1);
        }
      }
      // A fish that has just started to sink still finishes its hurt tick.
      fish.Timer = int16_t(fish.Timer + 1);
      if (fish.Timer == kHurtTicks) fish.State = Swim;
      Player_Input(index);
      fish.SrcY = kBlowRow;
      // The mask alternates every tick, so a hurt fish flashes pale.
      fish.MaskY = fish.Timer % 2 == 0 ? kBlowMaskRow : kPaleMaskRow;
      fish.W = 32;
      fish.H = 32;
      break;
    case Sink:
      // No keys and no new look: the fish keeps its last hurt look and speed as it goes down.
      fish.Y += kSinkStep;
      if (fish.Y >= 300) {
        if (fish.Lives < 0) {
          fish.State = Out;
          PlayersOut = int16_t(PlayersOut + 1);
        } else {
          // A new fish keeps the lives and the animation frame but loses every power-up.
          NewFish(fish);
        }
      }
      break;
    default:
      break;
  }

  // Every state: facing, the move with the sea's drift, the playfield's bounds, the next frame.
  const int32_t column = fish.VX < 0 ? kFacingLeftColumn : kFacingRightColumn;
  fish.X = fish.X + fish.VX + ScrollX;
  if (fish.X < 0) {
    fish.X = 0;
  } else if (fish.X > kMaxX) {
    fish.X = kMaxX;
  }
  fish.Y = fish.Y + fish.VY;
  if (fish.Y < 0) {
    fish.Y = 0;
  } else if (fish.Y > kMaxY) {
    fish.Y = kMaxY;
  }
  fish.Frame = int16_t(fish.Frame + 1);
  if (fish.Frame >= 3) fish.Frame = 0;
  fish.SrcX = column + 32 * fish.Frame;
  fish.MaskX = fish.SrcX;
}

}  // namespace kurpo
