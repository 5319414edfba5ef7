// The Chain: its whole life from either edge to its way out, its swing between the top and the
// bottom, the tail that trails the head, the marks that hits leave on the tail, the tail freed on
// every way out, eleven chains at once, and the failed checks that guard the tails.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/play_fixture.h"

namespace kurpo::testing {
namespace {

class ChainTest : public PlayTest {
 protected:
  // Runs the spawn update of a chain in slot e; the first draw picks its edge (below 0.5: the
  // left), the second its vertical direction (below 0.5: up).
  EnemyRec& SpawnChain(int16_t e, double edge, double vertical) {
    EnemyRec& chain = PlaceEnemy(e, Chain, Spawn, 0, 0, 0);
    platform.QueueRandom({edge, vertical});
    game.Chain_Move(e);
    return chain;
  }

  // Bubbles at rest on the chain's head, in player 0's first slots: each hits it once in the next
  // World_Move.
  void BubblesOnHead(const EnemyRec& chain, int16_t count) {
    // The bubbles all lie on one point, the head's place at the time of the call, so a test calls
    // this again before each World_Move, once the head has moved on.
    for (int16_t k = 0; k < count; ++k)
      game.Shots[k] = ShotRec{1, 30, 0, 1, chain.X, chain.Y};
  }
};

// --- A whole life ------------------------------------------------------------------------------

struct LifeCase {
  const char* name;
  double edge, vertical;
  int32_t spawnX;
  // The head moves 20 across per update. From the right edge, 399 to -21 is 21 steps, so the tenth
  // bounce falls on update 1 + 10 * 21 = 211. From the left, 1 to 401 is 20 steps and each later
  // crossing between 401 and -39 is 22, which gives 1 + 20 + 9 * 22 = 219.
  int tenthBounce, removal;  // updates, the spawn update being the first
  // After the tenth bounce the head swims 24 more steps, to 399 - 480 = -81 or -39 + 480 = 441,
  // and the next update removes the chain: 211 + 24 + 1 = 236 and 219 + 24 + 1 = 244.
  int32_t lastX;
  int32_t leftmost, rightmost;  // of the head while it still turns at the sides
};

void PrintTo(const LifeCase& c, std::ostream* out) {
  *out << c.name;
}

class ChainLifeTest : public ChainTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(ChainLifeTest, BouncesTenTimesOffTheSidesThenLeavesOnceItsTailIsOut) {
  const LifeCase& c = GetParam();
  NewGame(1);
  EnemyRec& chain = SpawnChain(3, c.edge, c.vertical);
  EXPECT_EQ(chain.X, c.spawnX);
  EXPECT_EQ(chain.Y, 150);
  EXPECT_EQ(chain.HP, 4);
  EXPECT_EQ(chain.Aux, 0);
  const TailRec& tail = game.Tails[0];
  int tenthBounce = 0;
  int32_t leftmost = chain.X;
  int32_t rightmost = chain.X;
  int32_t top = chain.Y;
  int32_t bottom = chain.Y;
  int update = 1;
  // The limit of 400 makes a chain that never leaves fail the checks below instead of hanging the
  // test.
  while (chain.State != Free && update < 400) {
    const int32_t x = chain.X;
    const int32_t y = chain.Y;
    game.Chain_Move(3);
    ++update;
    // The removal update frees the tail and leaves the head in place, so the checks made for each
    // step would fail on it.
    if (chain.State == Free) break;
    ASSERT_EQ(tail.InUse, 1) << "update " << update;
    ASSERT_EQ(std::abs(chain.X - x), 20) << "update " << update;
    ASSERT_EQ(std::abs(chain.Y - y), 20) << "update " << update;
    if (chain.State == 3 && tenthBounce == 0) tenthBounce = update;
    // In state 3 the head swims past the side without turning, out to -81 or 441, so those places
    // must not count as turning points.
    if (chain.State == 2) {
      leftmost = std::min(leftmost, chain.X);
      rightmost = std::max(rightmost, chain.X);
    }
    top = std::min(top, chain.Y);
    bottom = std::max(bottom, chain.Y);
  }
  EXPECT_EQ(tenthBounce, c.tenthBounce);
  EXPECT_EQ(update, c.removal);
  EXPECT_EQ(chain.State, Free);
  EXPECT_EQ(chain.X, c.lastX) << "the removal update does not move the head";
  EXPECT_EQ(chain.Count, 10);
  EXPECT_EQ(tail.InUse, 0) << "freed in the update that removes the chain";
  EXPECT_EQ(leftmost, c.leftmost);
  EXPECT_EQ(rightmost, c.rightmost);
  EXPECT_EQ(top, -30) << "one step over the top";
  EXPECT_EQ(bottom, 290) << "one step over the bottom";
}

// A draw of 0.5 already means right and down, and 0.4999 means left, so the rows stand on both
// sides of the limit. The vertical draw changes none of the figures.
INSTANTIATE_TEST_SUITE_P(
    Edges, ChainLifeTest,
    ::testing::Values(LifeCase{"RightGoingUp", 0.9, 0.1, 399, 211, 236, -81, -21, 399},
                      LifeCase{"RightGoingDown", 0.5, 0.5, 399, 211, 236, -81, -21, 399},
                      LifeCase{"LeftGoingUp", 0.1, 0.0, 1, 219, 244, 441, -39, 401},
                      LifeCase{"LeftGoingDown", 0.4999, 0.9999, 1, 219, 244, 441, -39, 401}),
    [](const ::testing::TestParamInfo<LifeCase>& info) { return std::string(info.param.name); });

TEST_F(ChainTest, TheSpawnSetsTheHeadsLookAndTheWholeTailUnderIt) {
  NewGame(1);
  game.Tails[0].SegState[1] = Trapped;  // a mark left by an earlier chain
  EnemyRec& right = SpawnChain(0, 0.5, 0.5);
  EXPECT_EQ(right.State, 2);
  EXPECT_EQ(right.Turn, 1);
  EXPECT_EQ(right.VDir, 1);
  EXPECT_EQ(right.Count, 0);
  EXPECT_EQ(right.SrcX, 0);
  EXPECT_EQ(right.MaskX, 64);
  EXPECT_EQ(right.SrcY, 64);
  EXPECT_EQ(right.MaskY, 64);
  EXPECT_EQ(right.W, 32);
  EXPECT_EQ(right.H, 32);
  const TailRec& tail = game.Tails[0];
  EXPECT_EQ(tail.InUse, 1);
  for (int16_t j = 0; j <= 2; ++j) {
    EXPECT_EQ(tail.SegState[j], 1) << "segment " << j;
    EXPECT_EQ(tail.SegX[j], 399);
    EXPECT_EQ(tail.SegY[j], 150);
  }
  EXPECT_EQ(tail.SrcX, 128);
  EXPECT_EQ(tail.SrcY, 64);
  EXPECT_EQ(tail.MaskX, 160);
  EXPECT_EQ(tail.MaskY, 64);
  EXPECT_EQ(tail.W, 32);
  EXPECT_EQ(tail.H, 32);

  EnemyRec& left = SpawnChain(1, 0.4999, 0.4999);
  // Turn 1 swims left and Turn 0 right. SrcX goes with it, 0 or 32, and the mask lies 64 further
  // along.
  EXPECT_EQ(left.Turn, 0);
  EXPECT_EQ(left.VDir, 0);
  EXPECT_EQ(left.SrcX, 32);
  EXPECT_EQ(left.MaskX, 96);
  EXPECT_EQ(left.Aux, 1) << "the lowest free tail";

  // The head faces the way it swims after each side bounce.
  while (right.Turn == 1)
    game.Chain_Move(0);
  EXPECT_EQ(right.SrcX, 32);
  EXPECT_EQ(right.MaskX, 96);
  while (right.Turn == 0)
    game.Chain_Move(0);
  EXPECT_EQ(right.SrcX, 0);
  EXPECT_EQ(right.MaskX, 64);
}

// --- The tail ------------------------------------------------------------------------------------

TEST_F(ChainTest, EachSegmentIsWhereTheHeadWasOneTwoAndThreeUpdatesEarlier) {
  NewGame(1);
  EnemyRec& chain = SpawnChain(2, 0.9, 0.9);
  const TailRec& tail = game.Tails[chain.Aux];
  struct Place {
    int32_t x, y;
  };
  std::vector<Place> head{{chain.X, chain.Y}};  // head[n - 1]: after update n
  // Sixty updates take in the side bounces at updates 22 and 43, so the tail is also checked where
  // the path turns back.
  for (int n = 2; n <= 60; ++n) {
    game.Chain_Move(2);
    head.push_back({chain.X, chain.Y});
    for (int j = 0; j <= 2; ++j) {
      // Until the tail has spread out, the segments not yet reached stay at the spawn point.
      const Place& was = head[size_t(std::max(1, n - 1 - j) - 1)];
      // In update 5, segment 1 is compared with head[2], the place after update 3. In update 2,
      // segment 2 would ask for update -1, and the max holds it at update 1, the spawn.
      ASSERT_EQ(tail.SegX[j], was.x) << "update " << n << " segment " << j;
      ASSERT_EQ(tail.SegY[j], was.y) << "update " << n << " segment " << j;
    }
  }
  EXPECT_EQ(head[1].x, 379);
  EXPECT_EQ(head[1].y, 170);
}

// --- Marks ---------------------------------------------------------------------------------------

struct MarkCase {
  const char* name;
  // The number of bubbles laid on the head before each World_Move. A chain starts with HP 4, so a
  // sum of four traps it.
  std::vector<int16_t> hitsPerTick;
  int16_t seg0, seg1, seg2;
  int16_t state;
};

void PrintTo(const MarkCase& c, std::ostream* out) {
  *out << c.name;
}

class ChainMarkTest : public ChainTest, public ::testing::WithParamInterface<MarkCase> {};

// The mark is set once per tick, from the hits counted so far, in segment 3 - HP. Two hits in one
// tick take HP from 4 to 2 and mark only segment 1, leaving segment 0 as it was.
TEST_P(ChainMarkTest, TheSegmentOfThePresentHitCountCarriesABubbleFromTheTickOfTheHit) {
  const MarkCase& c = GetParam();
  NewGame(1);
  EnemyRec& chain = SpawnChain(4, 0.9, 0.1);
  for (int16_t hits : c.hitsPerTick) {
    BubblesOnHead(chain, hits);
    game.World_Move();
  }
  const TailRec& tail = game.Tails[chain.Aux];
  EXPECT_EQ(tail.SegState[0], c.seg0);
  EXPECT_EQ(tail.SegState[1], c.seg1);
  EXPECT_EQ(tail.SegState[2], c.seg2);
  EXPECT_EQ(chain.State, c.state);
  for (int16_t j = 3; j <= 5; ++j)
    EXPECT_EQ(tail.SegState[j], 0) << "a chain has three segments";
}

// The same total can leave different marks: {1, 1, 1} marks all three segments, {2, 1} skips
// segment 0 and {1, 2} skips segment 1. The hit that traps adds no mark.
INSTANTIATE_TEST_SUITE_P(
    Hits, ChainMarkTest,
    ::testing::Values(MarkCase{"OneHit", {1}, Trapped, 1, 1, 2},
                      MarkCase{"TwoInOneTick", {2}, 1, Trapped, 1, 2},
                      MarkCase{"ThreeInOneTick", {3}, 1, 1, Trapped, 2},
                      MarkCase{"FourInOneTickTrapUnmarked", {4}, 1, 1, 1, Trapped},
                      MarkCase{"ThreeTicksOfOne", {1, 1, 1}, Trapped, Trapped, Trapped, 2},
                      MarkCase{"FourthHitTraps", {1, 1, 1, 1}, Trapped, Trapped, Trapped, Trapped},
                      MarkCase{"TwoThenOne", {2, 1}, 1, Trapped, Trapped, 2},
                      MarkCase{"OneThenTwo", {1, 2}, Trapped, 1, Trapped, 2}),
    [](const ::testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

TEST_F(ChainTest, AReleasedChainKeepsItsMarksAndCoursesAndAnyLaterHitTrapsIt) {
  NewGame(1);
  EnemyRec& chain = SpawnChain(0, 0.9, 0.1);
  for (int tick = 0; tick < 25; ++tick)
    game.Chain_Move(0);  // past its first bounce: it swims right
  // The first hit marks segment 0. The three in the next tick take HP from 3 to 0, so the chain is
  // trapped and segments 1 and 2 stay unmarked.
  BubblesOnHead(chain, 1);
  game.World_Move();
  BubblesOnHead(chain, 3);
  game.World_Move();
  ASSERT_EQ(chain.State, Trapped);
  const EnemyRec before = chain;
  EXPECT_EQ(before.Turn, 0);
  EXPECT_EQ(before.Count, 1);
  // The two updates rise by 2 each, which gives Y - 4. The second one runs the time out and sets
  // state 2, but the first swimming step comes an update later.
  chain.TrapTime = 2;
  game.Chain_Move(0);
  game.Chain_Move(0);
  EXPECT_EQ(chain.State, 2);
  EXPECT_EQ(chain.X, before.X) << "the bubble rose straight up";
  EXPECT_EQ(chain.Y, before.Y - 4);
  game.Chain_Move(0);
  EXPECT_EQ(chain.X, before.X + 20);
  EXPECT_EQ(chain.Y, before.Y - 4 + (before.VDir != 0 ? 20 : -20));
  EXPECT_EQ(chain.Count, 1);
  const TailRec& tail = game.Tails[0];
  EXPECT_EQ(tail.SegState[0], Trapped);
  EXPECT_EQ(tail.SegState[1], 1);
  EXPECT_EQ(tail.SegState[2], 1);

  // The release did not restore HP, so one bubble is enough, and HP ends at 0, not below.
  BubblesOnHead(chain, 1);
  game.World_Move();
  EXPECT_EQ(chain.State, Trapped);
  EXPECT_EQ(chain.HP, 0);
}

// --- Ways out ------------------------------------------------------------------------------------

struct ExitCase {
  const char* name;
  int16_t state;
  int32_t y;
  int16_t trapTime;
  int updates;  // until it is gone
  int32_t lastY;
};

void PrintTo(const ExitCase& c, std::ostream* out) {
  *out << c.name;
}

class ChainExitTest : public ChainTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ChainExitTest, FreesItsTailInTheUpdateItIsGoneAndNoOtherTail) {
  const ExitCase& c = GetParam();
  NewGame(1);
  // With this chain holding tail 0, the test can tell that an exit frees the tail named by Aux and
  // not simply the first one.
  EnemyRec& other = SpawnChain(0, 0.9, 0.9);
  EnemyRec& chain = SpawnChain(1, 0.1, 0.1);
  ASSERT_EQ(chain.Aux, 1);
  for (int tick = 0; tick < 5; ++tick) {
    game.Chain_Move(0);
    game.Chain_Move(1);
  }
  chain.State = c.state;
  chain.HP = 0;
  chain.Y = c.y;
  chain.TrapTime = c.trapTime;
  const int32_t x = chain.X;
  const TailRec otherTail = game.Tails[0];
  // Runs to one update short of the exit, where the chain must still be in its state with its tail
  // held.
  for (int update = 1; update < c.updates; ++update) {
    game.Chain_Move(1);
    ASSERT_EQ(chain.State, c.state) << "update " << update;
    ASSERT_EQ(game.Tails[1].InUse, 1);
  }
  game.Chain_Move(1);
  EXPECT_EQ(chain.State, Free);
  EXPECT_EQ(chain.Y, c.lastY);
  EXPECT_EQ(chain.X, x);
  EXPECT_EQ(game.Tails[1].InUse, 0);
  EXPECT_TRUE(game.Tails[0] == otherTail);
  EXPECT_EQ(other.Aux, 0);

  // The freed tail is the lowest free one again, and the next chain's spawn clears its marks.
  game.Tails[1].SegState[2] = Trapped;
  EnemyRec& next = SpawnChain(1, 0.1, 0.1);
  EXPECT_EQ(next.Aux, 1);
  EXPECT_EQ(game.Tails[1].SegState[2], 1);
}

// A trapped head rises by 2 an update. From -20 six updates reach -32, which is still in, and the
// seventh reaches -34 and is gone. A kicked head ends 64 lower after its two updates, 250 to 314
// and 268 to 332, and is not yet gone after the first.
INSTANTIATE_TEST_SUITE_P(
    Exits, ChainExitTest,
    ::testing::Values(ExitCase{"TrappedOutAtTheTop", Trapped, -20, 100, 7, -34},
                      ExitCase{"ReleasedAsItLeavesTheTop", Trapped, -31, 1, 1, -33},
                      ExitCase{"KickedOutAtTheBottom", Kicked, 250, 0, 2, 314},
                      ExitCase{"KickedFromTwoSixtyEight", Kicked, 268, 0, 2, 332}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

TEST_F(ChainTest, ALeavingChainMarksItsTailUntilTheUpdateThatRemovesIt) {
  NewGame(1);
  EnemyRec& chain = SpawnChain(0, 0.9, 0.9);
  TailRec& tail = game.Tails[0];
  chain.State = 3;
  chain.X = -1;
  chain.Y = 100;
  // The shift hands segment 0's place to segment 1 and segment 1's to segment 2, so the 39 planted
  // below is where the last segment will be after the update.
  tail.SegX[0] = 19;
  tail.SegX[1] = 39;
  BubblesOnHead(chain, 1);
  game.World_Move();  // after the shift the last segment is at 39: not out yet
  EXPECT_EQ(chain.State, 3);
  EXPECT_EQ(chain.X, -21);
  EXPECT_EQ(tail.SegState[0], Trapped);

  tail.SegX[1] = -33;  // the last segment will be out after the next shift
  BubblesOnHead(chain, 1);
  game.World_Move();
  EXPECT_EQ(chain.State, Free);
  // The second bubble still counts, 4 - 2 = 2, although the same World_Move removes the chain.
  EXPECT_EQ(chain.HP, 2);
  EXPECT_EQ(chain.X, -21) << "the removal update does not move the head";
  EXPECT_EQ(tail.InUse, 0);
  EXPECT_EQ(tail.SegState[1], 1) << "no mark goes into a tail that has just been freed";
}

TEST_F(ChainTest, ATrappedHeadRisesWithItsTailGatheringBelowIt) {
  NewGame(1);
  EnemyRec& chain = SpawnChain(0, 0.9, 0.9);
  for (int tick = 0; tick < 5; ++tick)
    game.Chain_Move(0);
  chain.State = Trapped;
  chain.HP = 0;
  chain.TrapTime = 30;
  // Three updates are just enough for the last segment to reach the place where the head was
  // trapped, now 6 below it; segments 0 and 1 are 2 and 4 below.
  for (int tick = 0; tick < 3; ++tick)
    game.Chain_Move(0);
  const TailRec& tail = game.Tails[0];
  for (int16_t j = 0; j <= 2; ++j) {
    EXPECT_EQ(tail.SegX[j], chain.X) << "segment " << j;
    EXPECT_EQ(tail.SegY[j], chain.Y + 2 * (j + 1));
  }
  EXPECT_EQ(chain.TrapTime, 27);
}

// --- Many chains ---------------------------------------------------------------------------------

TEST_F(ChainTest, ElevenChainsAtOnceEachHoldTheirOwnTail) {
  NewGame(1);
  for (int16_t e = 0; e <= 10; ++e)
    PlaceEnemy(e, Chain, Spawn, 0, 0, 0);
  game.World_Move();
  for (int16_t e = 0; e <= 10; ++e) {
    EXPECT_EQ(game.Enemies[e].State, 2);
    // The slots spawn in rising order and each takes the lowest free tail, so the slot and tail
    // numbers match.
    EXPECT_EQ(game.Enemies[e].Aux, e);
    EXPECT_EQ(game.Tails[e].InUse, 1);
  }
  for (int tick = 0; tick < 40; ++tick) {
    // The heads are copied before the tick, because after it segment 0 must be where its own
    // chain's head was.
    EnemyRec heads[11];
    for (int16_t e = 0; e <= 10; ++e)
      heads[e] = game.Enemies[e];
    game.World_Move();
    for (int16_t e = 0; e <= 10; ++e) {
      ASSERT_EQ(game.Tails[e].SegX[0], heads[e].X) << "chain " << e;
      ASSERT_EQ(game.Tails[e].SegY[0], heads[e].Y) << "chain " << e;
    }
  }
}

using ChainDeathTest = ChainTest;

// GoogleTest runs the statement of EXPECT_DEATH in a child process and matches the text against
// what that prints on the error stream. Tails 0 to 10 are all taken first, so the spawn finds
// none.
TEST_F(ChainDeathTest, ASpawnWithoutAFreeTailStopsTheProgram) {
  NewGame(1);
  for (int16_t t = 0; t <= 10; ++t)
    game.Tails[t].InUse = 1;
  PlaceEnemy(5, Chain, Spawn, 0, 0, 0);
  EXPECT_DEATH(game.Chain_Move(5), "failed check: a spawning Chain finds a free TailRec");
}

TEST_F(ChainDeathTest, ALiveChainWhoseTailIsNotHeldStopsTheProgram) {
  NewGame(1);
  EnemyRec& chain = SpawnChain(3, 0.9, 0.9);
  game.Tails[chain.Aux].InUse = 0;
  EXPECT_DEATH(game.Chain_Move(3), "failed check: a live Chain holds its own TailRec");
  // The first death happened in a child process, so the chain is unchanged here and can be used
  // again. Index 11 is one past the last tail, and the check on the table index stops the program
  // with its own message.
  chain.Aux = 11;
  EXPECT_DEATH(game.Chain_Move(3), "outside the table Tails");
}

}  // namespace
}  // namespace kurpo::testing
