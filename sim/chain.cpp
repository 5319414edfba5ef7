// The Chain: a head that zig-zags across the whole sea, bouncing off all four edges, with a tail
// of three balls that trail where the head has been and show, one bubble each, the hits it took.
// After its tenth bounce off a side it leaves the sea.
#include "sim/kinds.h"
#include "sim/world.h"

namespace kurpo {

namespace {

constexpr int16_t kZigZag = 2;
constexpr int16_t kLeaving = 3;

constexpr int16_t kMovingRight = 0;
constexpr int16_t kMovingLeft = 1;
constexpr int16_t kMovingUp = 0;
constexpr int16_t kMovingDown = 1;

constexpr int32_t kStep = 20;
constexpr int16_t kSideBounces = 10;
constexpr int16_t kSegments = 3;
constexpr int16_t kSegmentPresent = 1;

// The head's picture for each way it swims.
void FaceLeft(EnemyRec& chain) {
  chain.Turn = kMovingLeft;
  chain.SrcX = 0;
  chain.MaskX = 64;
}

void FaceRight(EnemyRec& chain) {
  chain.Turn = kMovingRight;
  chain.SrcX = 32;
  chain.MaskX = 96;
}

// Each segment takes the place of the one before it, the first the head's place before it moves.
void TrailShift(const EnemyRec& chain, TailRec& tail) {
  for (int16_t j = kSegments - 1; j > 0; --j) {
    tail.SegX[j] = tail.SegX[j - 1];
    tail.SegY[j] = tail.SegY[j - 1];
  }
  tail.SegX[0] = chain.X;
  tail.SegY[0] = chain.Y;
}

// The edge is judged before the move and the move still goes the old way in the tick that turns,
// so the head overshoots every edge by one step.
void VerticalBounce(EnemyRec& chain) {
  if (chain.VDir == kMovingUp) {
    if (chain.Y < 0) chain.VDir = kMovingDown;
    chain.Y -= kStep;
  } else {
    if (chain.Y > 268) chain.VDir = kMovingUp;
    chain.Y += kStep;
  }
}

void CountSideBounce(EnemyRec& chain) {
  chain.Count = int16_t(chain.Count + 1);
  if (chain.Count >= kSideBounces) chain.State = kLeaving;
}

}  // namespace

void Frm_mainO::Chain_Move(int16_t e) {
  EnemyRec& chain = Enemies[e];

  if (chain.State == Spawn) {
    TakeKind(chain);
    if (RandomBelow(2) != 0) {
      chain.X = 399;
      FaceLeft(chain);
    } else {
      chain.X = 1;
      FaceRight(chain);
    }
    chain.State = kZigZag;
    chain.Y = 150;
    chain.Count = 0;
    chain.VDir = int16_t(RandomBelow(2));

    // There are as many tails as enemy slots and a spawning chain holds none yet, so one is free;
    // going on without one would make this chain share, and overwrite, another chain's tail.
    int16_t free = 0;
    while (free < Tails.size && Tails[free].InUse != 0)
      ++free;
    if (free == Tails.size) CheckFault("a spawning Chain finds a free TailRec");
    chain.Aux = free;

    // The whole tail starts under the head, and an earlier chain's bubble marks are cleared.
    TailRec& tail = Tails[chain.Aux];
    for (int16_t j = 0; j < kSegments; ++j) {
      tail.SegState[j] = kSegmentPresent;
      tail.SegX[j] = chain.X;
      tail.SegY[j] = chain.Y;
    }
    tail.InUse = 1;
    tail.SrcX = 128;
    tail.SrcY = 64;
    tail.MaskX = 160;
    tail.MaskY = 64;
    tail.W = 32;
    tail.H = 32;
  } else if (chain.State == kZigZag || chain.State == kLeaving || chain.State == Trapped ||
             chain.State == Kicked) {
    TailRec& tail = Tails[chain.Aux];
    // Every chain past its spawn step holds its own tail; writing through any other would move
    // a tail that belongs to another chain, or to none.
    if (tail.InUse != 1) CheckFault("a live Chain holds its own TailRec");
    TrailShift(chain, tail);

    if (chain.State == kZigZag) {
      if (chain.Turn == kMovingRight) {
        if (chain.X > 368) {
          FaceLeft(chain);
          CountSideBounce(chain);
        }
        chain.X += kStep;
      } else {
        if (chain.X < 0) {
          FaceRight(chain);
          CountSideBounce(chain);
        }
        chain.X -= kStep;
      }
      VerticalBounce(chain);
    } else if (chain.State == kLeaving) {
      // It no longer turns at the sides: it is gone once its whole tail is out.
      const bool gone = chain.Turn == kMovingRight ? tail.SegX[2] > 400 : tail.SegX[2] < -32;
      if (gone) {
        chain.State = Free;
        tail.InUse = 0;
        return;  // its tail is free now: no mark may be written into it
      }
      chain.X += chain.Turn == kMovingRight ? kStep : -kStep;
      VerticalBounce(chain);
    } else if (chain.State == Trapped) {
      Enemy_Trapped(e);
      if (chain.State == Free) tail.InUse = 0;
    } else {
      Enemy_Kicked(e);
      if (chain.State == Free) tail.InUse = 0;
    }
  }

  // The segment of the present hit count carries a bubble, the first one at the first hit. Several
  // hits in one tick skip the segments in between; a trapped or kicked head has 0 left, so a freed
  // tail gets no mark.
  const int16_t hitPoints = KindOf(chain.Kind).hp;
  if (chain.HP > 0 && chain.HP < hitPoints && chain.HP <= kSegments)
    Tails[chain.Aux].SegState[kSegments - chain.HP] = Trapped;
}

}  // namespace kurpo
