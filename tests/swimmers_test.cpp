// The Faller, the Pulser and the Dasher: their spawn, their course, the edges where they leave, and
// their life in a bubble.
#include "tests/play_fixture.h"

namespace kurpo::testing {
namespace {

// Runs the move functions of three enemy kinds one update at a time and compares positions,
// picture offsets and states with exact numbers. A test either marks a slot for spawning through
// Spawned or sets an enemy down in mid-life with PlaceEnemy. Random numbers are queued before the
// move that draws them, in the order it draws them, so a queued list also pins that order. Most
// tests call one enemy's move directly; the tests of an absent fish and of a release from a bubble
// go through World_Move.
class SwimmerTest : public PlayTest {
 protected:
  // Sets just the kind and the state; the rest of the slot keeps what it held, so the first move
  // has to fill it in. The reference stays on the slot and shows what later moves do.
  EnemyRec& Spawned(int16_t e, int16_t kind) {
    EnemyRec& enemy = game.Enemies[e];
    enemy.Kind = kind;
    enemy.State = Spawn;
    return enemy;
  }
};

// --- Faller --------------------------------------------------------------------------------------

TEST_F(SwimmerTest, AFallerSpawnedAtOneHundredLeavesByTheLeftEdge) {
  NewGame(1);
  EnemyRec& faller = Spawned(4, Faller);
  platform.QueueRandom({0.0, 0.0});  // X 100; no blink
  game.Faller_Move(4);
  // The spawning update places the enemy without moving it: X is still 100 and Y still -32.
  EXPECT_EQ(faller.State, 2);
  EXPECT_EQ(faller.X, 100);
  EXPECT_EQ(faller.Y, -32);
  EXPECT_EQ(faller.HP, 1);
  EXPECT_EQ(faller.W, 32);
  EXPECT_EQ(faller.H, 32);
  EXPECT_EQ(faller.SrcY, 32);
  EXPECT_EQ(faller.MaskX, 64);
  EXPECT_EQ(faller.MaskY, 32);
  // Each move takes 1 from X and adds 2 to Y: 100 - 133 = -33 and -32 + 266 = 234.
  for (int move = 1; move <= 133; ++move)
    game.Faller_Move(4);
  EXPECT_EQ(faller.X, -33);
  EXPECT_EQ(faller.Y, 234);
  EXPECT_EQ(faller.State, 2);
  // The edge is tested before the step, so reaching -33 is not enough; the next update finds it
  // there and frees the slot.
  game.Faller_Move(4);
  EXPECT_EQ(faller.State, Free);
  EXPECT_EQ(faller.X, -33) << "it does not move on the update that frees it";
}

TEST_F(SwimmerTest, AFallerSpawnedAtTheRightLeavesAtTheBottomOnTheUpdateAfterThreeHundredTwo) {
  NewGame(1);
  EnemyRec& faller = Spawned(0, Faller);
  // 299.5 / 300 scales to 299.5, cut to 299, and 100 is added: X 399, the rightmost spawn. From
  // there the bottom is reached long before the left edge.
  platform.QueueRandom({299.5 / 300});
  game.Faller_Move(0);
  ASSERT_EQ(faller.X, 399);
  // 166 moves down by 2 from -32 give exactly 300, the last height that still counts as inside.
  for (int move = 1; move <= 166; ++move)
    game.Faller_Move(0);
  EXPECT_EQ(faller.Y, 300);
  game.Faller_Move(0);
  EXPECT_EQ(faller.State, 2) << "300 is not below the sea";
  EXPECT_EQ(faller.Y, 302);
  EXPECT_EQ(faller.X, 232);
  game.Faller_Move(0);
  EXPECT_EQ(faller.State, Free);
}

TEST_F(SwimmerTest, AFallerBlinksOneUpdateInTwentyAndDrawsNoChanceAsItLeaves) {
  NewGame(1);
  EnemyRec& faller = PlaceEnemy(2, Faller, 2, 200, 100);
  // Scaled by 20 this gives 10, the value that shuts the eye; 9.99 below is cut to 9 and opens it
  // again.
  platform.QueueRandom({10.5 / 20});
  game.Faller_Move(2);
  EXPECT_EQ(faller.SrcX, 32) << "eye shut";
  EXPECT_EQ(faller.MaskX, 0) << "the blink leaves the mask alone";
  platform.QueueRandom({9.99 / 20});
  game.Faller_Move(2);
  EXPECT_EQ(faller.SrcX, 0);

  // Trapped and kicked, it still blinks.
  faller.State = Trapped;
  // Long enough that the bubble does not let go during this update.
  faller.TrapTime = 10;
  platform.QueueRandom({10.0 / 20});
  game.Faller_Move(2);
  EXPECT_EQ(faller.SrcX, 32);
  // Two free moves had taken Y from 100 to 104; the bubble's rise brings it back to 102.
  EXPECT_EQ(faller.Y, 102) << "it rose 2 in its bubble";

  // Leaving, it keeps its look and takes no number from the generator.
  faller.State = 2;
  faller.X = -33;
  // Queued as a probe: the test draws it itself at the end, and gets 0.25 just because the freeing
  // move left it in the queue.
  platform.QueueRandom({0.25});
  game.Faller_Move(2);
  EXPECT_EQ(faller.State, Free);
  EXPECT_EQ(faller.SrcX, 32);
  EXPECT_EQ(platform.Random(), 0.25);
}

TEST_F(SwimmerTest, AFallerReleasedAboveTheSeaSinksBackIntoIt) {
  NewGame(1);
  // With TrapTime 1 the next update is the last in the bubble: it still rises from -18 to -20, and
  // X waits for the update after.
  EnemyRec& faller = PlaceEnemy(1, Faller, Trapped, 150, -18, 0);
  faller.TrapTime = 1;
  game.Faller_Move(1);
  EXPECT_EQ(faller.State, 2);
  EXPECT_EQ(faller.Y, -20);
  game.Faller_Move(1);
  EXPECT_EQ(faller.Y, -18);
  EXPECT_EQ(faller.X, 149);
}

// --- Pulser --------------------------------------------------------------------------------------

struct EntryCase {
  const char* name;
  // The first number drawn: below 0.5 enters at the left, 0.5 itself already at the right.
  double side;
  int32_t spawnX;
  int16_t turn;
  // X one update after the spawn: -32 + 3 = -29 going right, 400 - 5 = 395 going left.
  int32_t firstX;
};

// GoogleTest finds this by its argument type and prints the case's name in failure messages.
void PrintTo(const EntryCase& c, std::ostream* out) {
  *out << c.name;
}

// The fixture already derives from GoogleTest's Test, so the parameter comes in through the
// interface alone, not through a second Test base.
class PulserEntryTest : public SwimmerTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(PulserEntryTest, APulserEntersAtEitherEdgeAndAimsAtAFishChosenOnce) {
  const EntryCase& c = GetParam();
  NewGame(2);
  EnemyRec& pulser = Spawned(5, Pulser);
  // Side, then height (100.2 cut to 100), then fish: 0.75 of two players gives index 1.
  platform.QueueRandom({c.side, 100.2 / 268, 0.75});
  game.Pulser_Move(5);
  EXPECT_EQ(pulser.State, 2);
  EXPECT_EQ(pulser.X, c.spawnX);
  EXPECT_EQ(pulser.Turn, c.turn);
  EXPECT_EQ(pulser.Y, 100);
  EXPECT_EQ(pulser.Count, 12);
  EXPECT_EQ(pulser.HP, 1);
  EXPECT_EQ(pulser.Target, 1);
  EXPECT_EQ(pulser.SrcX, 0);
  EXPECT_EQ(pulser.MaskX, 64);
  game.Pulser_Move(5);
  EXPECT_EQ(pulser.X, c.firstX);
}

INSTANTIATE_TEST_SUITE_P(Sides, PulserEntryTest,
                         ::testing::Values(EntryCase{"Left", 0.49, -32, 0, -29},
                                           EntryCase{"Right", 0.5, 400, 1, 395}),
                         [](const ::testing::TestParamInfo<EntryCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(SwimmerTest, ANewPulserGlidesLevelUntilItsFirstDecisionWhateverTheSlotHeld) {
  NewGame(1);
  EnemyRec& pulser = Spawned(3, Pulser);
  pulser.Aux = 7;  // a chain's tail index, left by the slot's last occupant
  // Enters at the right, at height 200, aiming at fish 0.
  platform.QueueRandom({0.9, 200.0 / 268, 0.0});
  game.Pulser_Move(3);
  game.Players[0].Y = 50;  // higher up: the first decision climbs
  for (int update = 1; update <= 10; ++update) {
    game.Pulser_Move(3);
    ASSERT_EQ(pulser.Y, 200) << "update " << update;
  }
  // Updates 11 and 12 sink one pixel each, 200 to 202, although nothing has been decided yet.
  game.Pulser_Move(3);
  game.Pulser_Move(3);
  EXPECT_EQ(pulser.Y, 202) << "the end of the first cycle sinks";
  game.Pulser_Move(3);
  EXPECT_EQ(pulser.Y, 199) << "the 13th update decides";
  EXPECT_EQ(pulser.SrcX, 32);
  EXPECT_EQ(pulser.MaskX, 96);
}

TEST_F(SwimmerTest, APulserBelowItsFishClimbsThirtyAndSinksTwoEveryTwelveTicks) {
  NewGame(1);
  game.Players[0].Y = 20;
  EnemyRec& pulser = PlaceEnemy(0, Pulser, 2, 100, 200);
  pulser.Turn = 1;
  // A Count of 0 makes the next update decide; the sinking Aux set below must then give way to a
  // climb.
  pulser.Count = 0;
  pulser.Aux = 1;
  for (int tick = 1; tick <= 10; ++tick) {
    game.Pulser_Move(0);
    EXPECT_EQ(pulser.SrcX, 32) << "climbing picture, tick " << tick;
  }
  // Ten ticks of 3 pixels: 200 - 30.
  EXPECT_EQ(pulser.Y, 170);
  game.Pulser_Move(0);
  EXPECT_EQ(pulser.SrcX, 0) << "the last two ticks of a cycle sink in the plain picture";
  game.Pulser_Move(0);
  EXPECT_EQ(pulser.Y, 172);
  EXPECT_EQ(pulser.Count, 0);
  EXPECT_EQ(pulser.X, 100 - 12 * 5) << "swimming left it loses 5 pixels a tick";
}

TEST_F(SwimmerTest, APulserLevelWithItsFishSinks) {
  NewGame(1);
  // Equal heights are the boundary: climbing needs the fish to be strictly higher. Aux and SrcX
  // start as a climb left them, so both must be rewritten.
  game.Players[0].Y = 120;
  EnemyRec& pulser = PlaceEnemy(0, Pulser, 2, 100, 120);
  pulser.Turn = 0;
  pulser.Count = 0;
  pulser.Aux = -3;
  pulser.SrcX = 32;
  game.Pulser_Move(0);
  EXPECT_EQ(pulser.Aux, 1);
  EXPECT_EQ(pulser.Y, 121);
  EXPECT_EQ(pulser.SrcX, 0);
}

struct EdgeCase {
  const char* name;
  int16_t kind;
  int16_t turn;
  int32_t x0;
  int32_t x1;  // after one update; the update after that frees it
};

void PrintTo(const EdgeCase& c, std::ostream* out) {
  *out << c.name;
}

class SwimmerEdgeTest : public SwimmerTest, public ::testing::WithParamInterface<EdgeCase> {};

// Only the edge it swims towards counts, tested before the tick's move.
TEST_P(SwimmerEdgeTest, ASideSwimmerLeavesOnTheUpdateAfterItCrossesItsEdge) {
  const EdgeCase& c = GetParam();
  NewGame(1);
  EnemyRec& enemy = PlaceEnemy(6, c.kind, 2, c.x0, 150);
  enemy.Turn = c.turn;
  // Keeps a Pulser inside its cycle, so no new decision falls into these two updates.
  enemy.Count = 5;
  game.Players[0].Y = 150;
  if (c.kind == Pulser) {
    game.Pulser_Move(6);
  } else {
    game.Dasher_Move(6);
  }
  EXPECT_EQ(enemy.State, 2);
  EXPECT_EQ(enemy.X, c.x1);
  // A copy, not a reference: it must keep the position from before the freeing update.
  const EnemyRec before = enemy;
  if (c.kind == Pulser) {
    game.Pulser_Move(6);
  } else {
    game.Dasher_Move(6);
  }
  EXPECT_EQ(enemy.State, Free);
  EXPECT_EQ(enemy.X, before.X);
  EXPECT_EQ(enemy.Y, before.Y) << "the update that frees it moves nothing";
}

// Each x1 is x0 plus one step: 3 or -5 for a Pulser, 14 or -16 for a Dasher. The Pulser cases
// start exactly on 400 and -32, which still count as inside.
INSTANTIATE_TEST_SUITE_P(
    Edges, SwimmerEdgeTest,
    ::testing::Values(EdgeCase{"PulserRightAtFourHundred", Pulser, 0, 400, 403},
                      EdgeCase{"PulserLeftAtMinusThirtyTwo", Pulser, 1, -32, -37},
                      EdgeCase{"DasherRightAtThreeNinety", Dasher, 0, 390, 404},
                      EdgeCase{"DasherLeftAtMinusThirty", Dasher, 1, -30, -46}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// --- Dasher --------------------------------------------------------------------------------------

TEST_F(SwimmerTest, ADasherFromTheLeftAlternatesItsFramesEveryTick) {
  NewGame(1);
  EnemyRec& dasher = Spawned(1, Dasher);
  // Left side, height 50 + 0, fish 0.
  platform.QueueRandom({0.2, 0.0, 0.0});
  game.Dasher_Move(1);
  EXPECT_EQ(dasher.X, -32);
  EXPECT_EQ(dasher.Y, 50);
  EXPECT_EQ(dasher.SrcX, 64);
  EXPECT_EQ(dasher.MaskX, 192);
  EXPECT_EQ(dasher.SrcY, 96);
  EXPECT_EQ(dasher.MaskY, 96);
  EXPECT_EQ(dasher.Count, 0);
  game.Dasher_Move(1);
  EXPECT_EQ(dasher.X, -18);
  // From the left the first move repeats the spawn's frame; the alternation shows from the second
  // move on. MaskX follows SrcX at a distance of 128.
  EXPECT_EQ(dasher.SrcX, 64);
  game.Dasher_Move(1);
  EXPECT_EQ(dasher.X, -4);
  EXPECT_EQ(dasher.SrcX, 96);
  EXPECT_EQ(dasher.MaskX, 224);
  game.Dasher_Move(1);
  EXPECT_EQ(dasher.SrcX, 64);
}

TEST_F(SwimmerTest, ADasherFromTheRightStartsInItsSecondFrameAndSwimsSixteenATick) {
  NewGame(1);
  EnemyRec& dasher = Spawned(1, Dasher);
  // 199.9 is cut to 199, and 50 is added: 249, the lowest spawn height.
  platform.QueueRandom({0.5, 199.9 / 200, 0.0});
  game.Dasher_Move(1);
  EXPECT_EQ(dasher.X, 400);
  EXPECT_EQ(dasher.Y, 249);
  EXPECT_EQ(dasher.SrcX, 0);
  EXPECT_EQ(dasher.MaskX, 128);
  game.Dasher_Move(1);
  EXPECT_EQ(dasher.X, 384);
  EXPECT_EQ(dasher.SrcX, 32);
  EXPECT_EQ(dasher.MaskX, 160);
  game.Dasher_Move(1);
  EXPECT_EQ(dasher.SrcX, 0);
  EXPECT_EQ(dasher.MaskX, 128);
}

TEST_F(SwimmerTest, ADasherClosesOnItsFishsHeightAndHoversWithinAPixel) {
  NewGame(2);
  game.Players[1].Y = 100;
  // The other fish is far below, so steering by the wrong one would send the Dasher down.
  game.Players[0].Y = 250;
  EnemyRec& dasher = PlaceEnemy(0, Dasher, 2, 100, 103);
  dasher.Turn = 1;
  dasher.Target = 1;
  // One pixel a tick towards 100. At equal height it steps down to 101, then back, so it swings
  // between the two.
  const int32_t expected[] = {102, 101, 100, 101, 100, 101};
  for (const int32_t y : expected) {
    game.Dasher_Move(0);
    EXPECT_EQ(dasher.Y, y);
  }
}

TEST_F(SwimmerTest, AFishThatIsOutStillSteersItsSwimmers) {
  NewGame(2);
  game.Players[1].State = Out;
  game.Players[1].Y = 30;
  EnemyRec& dasher = PlaceEnemy(0, Dasher, 2, 200, 60);
  dasher.Turn = 0;
  dasher.Target = 1;
  game.World_Move();
  EXPECT_EQ(dasher.Y, 59);
}

TEST_F(SwimmerTest, AReleasedSwimmerGoesOnFromItsBubblesPlaceWithItsCycle) {
  NewGame(1);
  // The fish lies below, so a fresh decision would sink; the climb seen later can come just from
  // the kept Aux.
  game.Players[0].Y = 250;
  EnemyRec& pulser = PlaceEnemy(0, Pulser, Trapped, 120, 80, 0);
  pulser.Turn = 0;
  pulser.Count = 7;
  pulser.Aux = -3;
  pulser.TrapTime = 1;
  game.World_Move();
  EXPECT_EQ(pulser.State, 2);
  EXPECT_EQ(pulser.Y, 78);
  // The releasing update moves it with the bubble alone: no swimming step, and Count stays 7 until
  // the next update.
  EXPECT_EQ(pulser.X, 120);
  game.World_Move();
  EXPECT_EQ(pulser.X, 123);
  EXPECT_EQ(pulser.Y, 75) << "the climb it had decided goes on";
  EXPECT_EQ(pulser.Count, 6);
}

}  // namespace
}  // namespace kurpo::testing
