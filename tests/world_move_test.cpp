// One tick of the world: the foam's spawn attempts and rise, the order in which the players and
// their bubbles move, the enemies handed to their kinds, and the trapped and kicked rules.
#include <vector>

#include "sim/kinds.h"
#include "tests/play_fixture.h"

namespace kurpo::testing {
namespace {

using WorldMoveTest = PlayTest;

// The tick on which each foam slot became busy and free again, over a run of ticks.
struct FoamHistory {
  std::vector<int> spawned[3];
  std::vector<int> freed[3];
};

TEST_F(WorldMoveTest, FoamComesOnTickFiveThenEveryFiftyTicksAndTheFourthAttemptIsLost) {
  NewGame(1);
  FoamHistory history;
  for (int tick = 1; tick <= 410; ++tick) {
    int16_t before[3];
    for (int16_t k = 0; k < 3; ++k)
      before[k] = game.Foams[k].State;
    game.World_Move();
    for (int16_t k = 0; k < 3; ++k) {
      if (before[k] == 0 && game.Foams[k].State != 0) history.spawned[k].push_back(tick);
      if (before[k] != 0 && game.Foams[k].State == 0) history.freed[k].push_back(tick);
    }
    if (tick == 155) {
      EXPECT_EQ(game.FoamCount, 0) << "the lost attempt still restarts the count";
    }
  }
  // Attempts on 5, 55, 105, 155 (lost: slot 0 frees only on 5 + 167), 205, 255, 305, 355 (lost),
  // 405: three foams and one lost attempt every 200 ticks.
  EXPECT_EQ(history.spawned[0], (std::vector<int>{5, 205, 405}));
  EXPECT_EQ(history.spawned[1], (std::vector<int>{55, 255}));
  EXPECT_EQ(history.spawned[2], (std::vector<int>{105, 305}));
  EXPECT_EQ(history.freed[0], (std::vector<int>{172, 372}));
  EXPECT_EQ(history.freed[1], (std::vector<int>{222}));
  EXPECT_EQ(history.freed[2], (std::vector<int>{272}));
  for (int16_t k = 3; k <= 12; ++k)
    EXPECT_EQ(game.Foams[k].State, 0) << "only three foam slots are ever used";
}

TEST_F(WorldMoveTest, AFoamIsSetUpOnItsSpawnTickAndRisesFromTheNext) {
  NewGame(0);  // no fish: every draw of these ticks is the foam's
  for (int tick = 1; tick <= 4; ++tick)
    game.World_Move();
  EXPECT_EQ(game.Foams[0].State, 0);
  EXPECT_EQ(game.FoamCount, 49);
  platform.QueueRandom({0.9999, 0.5});
  game.World_Move();
  const FoamRec& foam = game.Foams[0];
  EXPECT_EQ(foam.State, 2);
  EXPECT_EQ(foam.X, 449);
  EXPECT_EQ(foam.Y, 300) << "it does not move on its spawn tick";
  EXPECT_EQ(foam.SrcX, 64);
  EXPECT_EQ(foam.SrcY, 128);
  EXPECT_EQ(foam.MaskX, 96);
  EXPECT_EQ(foam.MaskY, 128);
  game.World_Move();
  EXPECT_EQ(foam.X, 448);
  EXPECT_EQ(foam.Y, 298);

  // The other look, and the draws in their order: X first, then the look.
  game.Foams[1].State = 1;
  platform.QueueRandom({0.0, 0.4999});
  game.Foam_Move(1);
  EXPECT_EQ(game.Foams[1].X, 0);
  EXPECT_EQ(game.Foams[1].SrcX, 0);
  EXPECT_EQ(game.Foams[1].MaskX, 32);
}

TEST_F(WorldMoveTest, AFoamIsFreedOnItsHundredAndSixtySeventhMove) {
  NewGame(1);
  FoamRec& foam = game.Foams[2];
  foam.State = 2;
  foam.X = 200;
  foam.Y = 300;
  for (int move = 1; move <= 166; ++move)
    game.Foam_Move(2);
  EXPECT_EQ(foam.State, 2);
  EXPECT_EQ(foam.Y, -32) << "-32 is not below -32";
  EXPECT_EQ(foam.X, 200 - 166);
  game.Foam_Move(2);
  EXPECT_EQ(foam.State, 0);
  EXPECT_EQ(foam.Y, -34);
  foam.State = 5;  // a state without a meaning: nothing happens
  game.Foam_Move(2);
  EXPECT_EQ(foam.Y, -34);
  EXPECT_EQ(foam.X, 200 - 167);
}

TEST_F(WorldMoveTest, PlayerZeroMovesBeforePlayerOneAndOnlyActivePlayersMove) {
  NewGame(2);
  game.FoamCount = 0;  // no foam draw in this tick
  // Each swimming fish draws one number for its blink, player 0 first.
  platform.QueueRandom({0.5, 0.0});
  game.World_Move();
  EXPECT_EQ(game.Players[0].SrcY, 64);
  EXPECT_EQ(game.Players[1].SrcY, 0);

  NewGame(1);
  const PlayerRec second = game.Players[1];
  game.World_Move();
  EXPECT_EQ(game.Players[0].Frame, 1);
  EXPECT_TRUE(second == game.Players[1]) << "a one-player game never moves the second fish";
}

TEST_F(WorldMoveTest, AnEnemyWhoseKindHasNoRoutineIsLeftUntouched) {
  NewGame(1);
  // No kind, the digits past the table of kinds, and a value no digit gives.
  const auto past = int16_t(kKinds.size());
  const int16_t kinds[] = {0, past, int16_t(past + 1), int16_t(past + 2), -1};
  for (int16_t e = 0; e < 5; ++e)
    PlaceEnemy(e, kinds[e], e == 4 ? Trapped : Spawn, 100 + e, 50);
  const auto before = game.Enemies;
  game.World_Move();
  for (int16_t e = 0; e <= 10; ++e)
    EXPECT_TRUE(before[e] == game.Enemies[e]) << "slot " << e;
}

// --- The rules the kinds share -------------------------------------------------------------------

struct TrapCase {
  const char* name;
  int16_t trapTime0;
  int32_t y0;
  int16_t trapTime, state;
  int32_t y;
};

void PrintTo(const TrapCase& c, std::ostream* out) {
  *out << c.name;
}

class TrappedRuleTest : public PlayTest, public ::testing::WithParamInterface<TrapCase> {};

TEST_P(TrappedRuleTest, ABubbleCountsDownAndRisesStraightUp) {
  const TrapCase& c = GetParam();
  NewGame(1);
  EnemyRec& enemy = PlaceEnemy(3, Faller, Trapped, 120, c.y0, 0);
  enemy.TrapTime = c.trapTime0;
  game.Enemy_Trapped(3);
  EXPECT_EQ(enemy.TrapTime, c.trapTime);
  EXPECT_EQ(enemy.State, c.state);
  EXPECT_EQ(enemy.Y, c.y);
  EXPECT_EQ(enemy.X, 120) << "a bubble does not drift";
}

INSTANTIATE_TEST_SUITE_P(
    Rule, TrappedRuleTest,
    ::testing::Values(TrapCase{"StillHeld", 30, 100, 29, Trapped, 98},
                      TrapCase{"LastTickReleasesAndStillRises", 1, 100, 0, 2, 98},
                      TrapCase{"LeavesAtTheTop", 10, -31, 9, Free, -33},
                      TrapCase{"MinusThirtyTwoStays", 10, -30, 9, Trapped, -32},
                      TrapCase{"LeavingWinsOverRelease", 1, -31, 0, Free, -33},
                      TrapCase{"SpentTimeReleases", 0, 50, -1, 2, 48}),
    [](const ::testing::TestParamInfo<TrapCase>& info) { return std::string(info.param.name); });

TEST_F(WorldMoveTest, AKickedEnemyFallsThirtyTwoPixelsATickAndLeavesBelowThreeHundred) {
  NewGame(1);
  EnemyRec& a = PlaceEnemy(0, Dasher, Kicked, 77, 270);
  EnemyRec& b = PlaceEnemy(1, Dasher, Kicked, 88, 268);
  game.Enemy_Kicked(0);
  game.Enemy_Kicked(1);
  EXPECT_EQ(a.Y, 302);
  EXPECT_EQ(a.State, Free);
  EXPECT_EQ(a.X, 77);
  EXPECT_EQ(b.Y, 300);
  EXPECT_EQ(b.State, Kicked) << "300 is not below the sea";
  game.Enemy_Kicked(1);
  EXPECT_EQ(b.Y, 332);
  EXPECT_EQ(b.State, Free);
}

}  // namespace
}  // namespace kurpo::testing
