// A player's bubbles: their six courses for either facing, their reach, the contact box, the hit
// table with several enemies under one bubble, and which enemies a bubble never touches.
#include <string>
#include <vector>

#include "tests/play_fixture.h"

namespace kurpo::testing {
namespace {

using ShotTest = PlayTest;

// --- Courses and reach ---------------------------------------------------------------------------

struct CourseCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and made of letters,
  // digits or underscores.
  const char* name;
  int16_t player;
  // The bubble's place in its player's volley, which fixes its course: 0 ahead, 1 back, 2 ahead
  // and down, 3 ahead and up, 4 back and down, 5 back and up.
  int16_t k;
  // 1 faces right, -1 left. It mirrors the horizontal step and leaves the vertical one alone.
  int16_t dir;
  // Used as the starting speed, so it decides both how long the bubble flies and how far.
  int16_t reach;
  int32_t dx, dy;  // where the bubble comes to rest, from its launch point
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const CourseCase& c, std::ostream* out) {
  *out << c.name;
}

class ShotCourseTest : public PlayTest, public ::testing::WithParamInterface<CourseCase> {};

// Each tick moves the bubble by its present speed and then takes one off, so reach 15 covers 15 +
// 14 + ... + 1 = 120 pixels and reach 20 covers 210. After that many ticks the speed is 0 but the
// slot is still active; it takes one further call to free it.
TEST_P(ShotCourseTest, FliesReachPlusOneTicksAndRestsAtItsFurthestPoint) {
  const CourseCase& c = GetParam();
  NewGame(2);
  // Six slots to a player: player 1 with k 3 flies in slot 9.
  const int16_t slot = int16_t(c.player * 6 + c.k);
  ShotRec& shot = game.Shots[slot];
  // The fields in order are Active, Hold, Speed, Dir, X and Y.
  shot = ShotRec{1, 30, c.reach, c.dir, 150, 140};
  for (int16_t tick = 1; tick <= c.reach; ++tick) {
    game.Shot_Move(c.player);
    EXPECT_EQ(shot.Active, 1) << "tick " << tick;
    EXPECT_EQ(shot.Speed, c.reach - tick);
  }
  EXPECT_EQ(shot.X, 150 + c.dx);
  EXPECT_EQ(shot.Y, 140 + c.dy);
  game.Shot_Move(c.player);  // speed 0: one more tick in place, then it ends
  EXPECT_EQ(shot.Active, 0);
  EXPECT_EQ(shot.X, 150 + c.dx);
  EXPECT_EQ(shot.Y, 140 + c.dy);
  game.Shot_Move(c.player);
  EXPECT_EQ(shot.X, 150 + c.dx) << "an idle slot does not move";
  // Two volleys of six fill slots 0 to 11; slot 12 belongs to neither player and must stay idle
  // too.
  for (int16_t i = 0; i <= 12; ++i) {
    if (i != slot) {
      EXPECT_EQ(game.Shots[i].Active, 0) << "slot " << i;
    }
  }
}

// A diagonal bubble goes the full distance on both axes, with y growing downwards, so "BackUpLeft"
// ends at (+120, -120): back from a left-facing fish is to the right.
INSTANTIATE_TEST_SUITE_P(
    Courses, ShotCourseTest,
    ::testing::Values(CourseCase{"AheadRight", 0, 0, 1, 15, 120, 0},
                      CourseCase{"BackRight", 0, 1, 1, 15, -120, 0},
                      CourseCase{"AheadDownRight", 0, 2, 1, 15, 120, 120},
                      CourseCase{"AheadUpRight", 0, 3, 1, 15, 120, -120},
                      CourseCase{"BackDownRight", 0, 4, 1, 15, -120, 120},
                      CourseCase{"BackUpRight", 0, 5, 1, 15, -120, -120},
                      CourseCase{"AheadLeft", 0, 0, -1, 15, -120, 0},
                      CourseCase{"BackLeft", 0, 1, -1, 15, 120, 0},
                      CourseCase{"AheadDownLeft", 0, 2, -1, 15, -120, 120},
                      CourseCase{"AheadUpLeft", 0, 3, -1, 15, -120, -120},
                      CourseCase{"BackDownLeft", 0, 4, -1, 15, 120, 120},
                      CourseCase{"BackUpLeft", 0, 5, -1, 15, 120, -120},
                      CourseCase{"SecondPlayersSlotsUseTheSameTable", 1, 3, -1, 15, -120, -120},
                      CourseCase{"ReachTwentyAhead", 0, 0, 1, 20, 210, 0},
                      CourseCase{"ReachTwentyBackUpLeft", 1, 5, -1, 20, 210, -210}),
    [](const ::testing::TestParamInfo<CourseCase>& info) { return std::string(info.param.name); });

// The whole path, step by step: 100 - 15 = 85, 85 - 14 = 71 and so on. It runs on below 0, since
// the edge of the sea does not stop a bubble, and the repeated -20 is the last tick at speed 0.
TEST_F(ShotTest, ABubbleSlowsByOnePixelATick) {
  NewGame(1);
  ShotRec& shot = game.Shots[0];
  shot = ShotRec{1, 30, 15, -1, 100, 100};
  std::vector<int32_t> xs;
  for (int tick = 0; tick < 16; ++tick) {
    game.Shot_Move(0);
    xs.push_back(shot.X);
  }
  EXPECT_EQ(xs, (std::vector<int32_t>{85, 71, 58, 46, 35, 25, 16, 8, 1, -5, -10, -14, -17, -19, -20,
                                      -20}));
}

// World_Move has to handle the blow before it moves the bubbles: the launch from x 50 at speed 15
// already shows as x 65 and speed 14 after one tick.
TEST_F(ShotTest, ABubbleMakesItsFirstStepInTheTickItIsBlown) {
  NewGame(1);
  game.FoamCount = 0;
  HoldKeys({vk::Z});
  game.World_Move();
  EXPECT_EQ(game.Shots[0].Active, 1);
  EXPECT_EQ(game.Shots[0].X, 50 + 15);
  EXPECT_EQ(game.Shots[0].Y, 200);
  EXPECT_EQ(game.Shots[0].Speed, 14);
}

TEST_F(ShotTest, APlayerWhoIsOutIsNotMovedButItsBubblesFly) {
  NewGame(2);
  game.Players[0].State = Out;
  game.Players[0].X = 10;
  // Slot 2 is player 0's, the one who is out; at speed 5 its first step is 5 pixels on each axis.
  game.Shots[2] = ShotRec{1, 30, 5, 1, 100, 100};
  game.World_Move();
  EXPECT_EQ(game.Players[0].X, 10);
  EXPECT_EQ(game.Players[0].Frame, 0);
  EXPECT_EQ(game.Shots[2].X, 100 + 5) << "bubble 2 goes ahead and down";
  EXPECT_EQ(game.Shots[2].Y, 100 + 5);
  EXPECT_EQ(game.Shots[2].Speed, 4);
  EXPECT_EQ(game.Players[1].Frame, 1) << "the other player goes on";
}

// --- Hits ----------------------------------------------------------------------------------------

TEST_F(ShotTest, OneBubbleHitsEveryEnemyItTouchesInTheTickAccordingToItsHitPoints) {
  NewGame(1);
  // Five enemies on top of each other, one of each line of the hit table, and one far away.
  EnemyRec& untrappable = PlaceEnemy(0, Hook, 2, 200, 100, -1);
  // Already trapped with no hit points left: a further hit must not take HP below 0, only restart
  // the time.
  EnemyRec& trapped = PlaceEnemy(1, Dasher, Trapped, 200, 100, 0);
  trapped.TrapTime = 3;
  EnemyRec& last = PlaceEnemy(2, Faller, 2, 205, 95, 1);
  EnemyRec& tough = PlaceEnemy(3, Chain, 4, 195, 104, 4);
  // At 64 by 64 its box reaches the bubble although its corner lies 30 pixels to the left and 20
  // above.
  EnemyRec& boss = PlaceEnemy(4, Boss, 3, 170, 80, 30, 64, 64);
  EnemyRec& away = PlaceEnemy(5, Faller, 2, 300, 100, 1);
  // Speed 0 keeps the bubble where it is put while still giving it one tick of hits, so the
  // distances above are exactly those tested.
  game.Shots[0] = ShotRec{1, 45, 0, 1, 200, 100};
  game.Shot_Move(0);

  EXPECT_EQ(game.Shots[0].Active, 0) << "the bubble is spent";
  EXPECT_EQ(untrappable.HP, -1);
  EXPECT_EQ(untrappable.State, 2);
  EXPECT_EQ(trapped.State, Trapped);
  EXPECT_EQ(trapped.HP, 0);
  EXPECT_EQ(trapped.TrapTime, 45) << "trapped again: the time restarts at this bubble's Hold";
  EXPECT_EQ(last.State, Trapped);
  EXPECT_EQ(last.HP, 0);
  EXPECT_EQ(last.TrapTime, 45);
  EXPECT_EQ(tough.HP, 3);
  EXPECT_EQ(tough.State, 4) << "an enemy with hit points left stays in its state";
  EXPECT_EQ(boss.HP, 29);
  EXPECT_EQ(away.HP, 1);
  EXPECT_EQ(away.State, 2);

  // A spent bubble moves and hits no more.
  game.Shot_Move(0);
  EXPECT_EQ(boss.HP, 29);
  EXPECT_EQ(tough.HP, 3);
}

// The boss starts with 2 hit points. Bubble 0 takes it to 1 without trapping it, bubble 1 takes it
// to 0 and traps it. The differing Holds show which bubble did so: 60 is left only if the slots
// are worked through in order.
TEST_F(ShotTest, TwoBubblesOfOneVolleyBothHitTheSameEnemy) {
  NewGame(1);
  EnemyRec& boss = PlaceEnemy(7, Boss, 2, 100, 100, 2, 64, 64);
  boss.TrapTime = 0;
  game.Shots[0] = ShotRec{1, 30, 0, 1, 110, 110};
  game.Shots[1] = ShotRec{1, 60, 0, 1, 120, 120};
  game.Shot_Move(0);
  EXPECT_EQ(boss.HP, 0);
  EXPECT_EQ(boss.State, Trapped);
  EXPECT_EQ(boss.TrapTime, 60) << "the second bubble's Hold";
}

struct BoxCase {
  const char* name;
  int32_t x, y;  // the bubble, against an enemy at (200, 100)
  // The enemy's size, which moves only the right and bottom limits of the box.
  int32_t w, h;
  bool hit;
};

void PrintTo(const BoxCase& c, std::ostream* out) {
  *out << c.name;
}

class ShotBoxTest : public PlayTest, public ::testing::WithParamInterface<BoxCase> {};

// The cases fix the box at enemy x - 20 < bubble x < enemy x + w - 8, and likewise for y with h.
// For an enemy at 200 and 32 wide, 181 to 223 hit; at 64 wide the last hit is 255.
TEST_P(ShotBoxTest, TheContactBoxIsStrictOnEverySide) {
  const BoxCase& c = GetParam();
  NewGame(1);
  EnemyRec& enemy = PlaceEnemy(0, Faller, 2, 200, 100, 1, c.w, c.h);
  game.Shots[0] = ShotRec{1, 30, 0, 1, c.x, c.y};
  game.Shot_Move(0);
  EXPECT_EQ(enemy.State, c.hit ? Trapped : 2);
  EXPECT_EQ(game.Shots[0].Active, 0) << "speed 0 ends the bubble either way";
}

INSTANTIATE_TEST_SUITE_P(
    Box, ShotBoxTest,
    ::testing::Values(BoxCase{"LeftEdgeMisses", 180, 100, 32, 32, false},
                      BoxCase{"LeftEdgeHits", 181, 100, 32, 32, true},
                      BoxCase{"RightEdgeHits", 223, 100, 32, 32, true},
                      BoxCase{"RightEdgeMisses", 224, 100, 32, 32, false},
                      BoxCase{"TopEdgeMisses", 200, 80, 32, 32, false},
                      BoxCase{"TopEdgeHits", 200, 81, 32, 32, true},
                      BoxCase{"BottomEdgeHits", 200, 123, 32, 32, true},
                      BoxCase{"BottomEdgeMisses", 200, 124, 32, 32, false},
                      BoxCase{"WideEnemyRightEdgeHits", 255, 100, 64, 64, true},
                      BoxCase{"WideEnemyRightEdgeMisses", 256, 100, 64, 64, false},
                      BoxCase{"TallEnemyBottomHits", 200, 283, 32, 192, true},
                      BoxCase{"TallEnemyBottomMisses", 200, 284, 32, 192, false}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

TEST_F(ShotTest, ABubbleBeyondTheEdgeStillTrapsAnEnemyThere) {
  NewGame(1);
  EnemyRec& entering = PlaceEnemy(0, Dasher, 2, 410, 150, 1);
  // At 390 the bubble would just miss, as 410 - 20 = 390 and the box is strict. The hit therefore
  // also shows that the step comes before the contact test.
  game.Shots[0] = ShotRec{1, 30, 20, 1, 390, 150};
  game.Shot_Move(0);
  EXPECT_EQ(game.Shots[0].X, 410);
  EXPECT_EQ(entering.State, Trapped);
}

struct StateCase {
  const char* name;
  int16_t state;
  bool touched;
};

void PrintTo(const StateCase& c, std::ostream* out) {
  *out << c.name;
}

class ShotStateTest : public PlayTest, public ::testing::WithParamInterface<StateCase> {};

// An enemy that is touched loses its one hit point and takes over the bubble's Hold; one that is
// not keeps all three fields as they were.
TEST_P(ShotStateTest, OnlyEnemiesThatHaveBeenSetUpAndAreNotKickedAreTouched) {
  const StateCase& c = GetParam();
  NewGame(1);
  EnemyRec& enemy = PlaceEnemy(4, Pulser, c.state, 200, 100, 1);
  // Unlike the bubble's Hold of 50, so an untouched timer can be told from a restarted one.
  enemy.TrapTime = 9;
  game.Shots[3] = ShotRec{1, 50, 0, 1, 200, 100};
  game.Shot_Move(0);
  EXPECT_EQ(enemy.HP, c.touched ? 0 : 1);
  EXPECT_EQ(enemy.State, c.touched ? Trapped : c.state);
  EXPECT_EQ(enemy.TrapTime, c.touched ? 50 : 9);
  EXPECT_EQ(game.Shots[3].Active, 0);
}

INSTANTIATE_TEST_SUITE_P(
    States, ShotStateTest,
    ::testing::Values(StateCase{"Free", Free, false}, StateCase{"Spawn", Spawn, false},
                      StateCase{"Kicked", Kicked, false}, StateCase{"OwnStateTwo", 2, true},
                      StateCase{"OwnStateSix", 6, true}, StateCase{"Trapped", Trapped, true}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

// The script places an enemy in the spawn state; only its kind's routine, later in the same tick,
// gives it a place, size and hit points. Until then the slot holds the last occupant's.
TEST_F(ShotTest, AnEnemyJustPlacedByTheScriptIsNotCaughtAtItsPredecessorsPlace) {
  NewGame(1);
  // A chain just placed in a slot whose last occupant left near the bottom left with HP 1.
  EnemyRec& placed = PlaceEnemy(0, Chain, Spawn, 30, 240, 1);
  placed.Aux = 57;  // out of the tail table: a chain trapped now would keep it
  placed.TrapTime = 0;
  // Speed 1 gives the bubble two ticks: the first takes it from 29 to 30 while the enemy is still
  // in the spawn state, the second finds it in place at speed 0 once the enemy is set up.
  game.Shots[0] = ShotRec{1, 30, 1, 1, 29, 240};
  game.Shot_Move(0);
  EXPECT_EQ(placed.State, Spawn) << "the chain still runs its spawn step";
  EXPECT_EQ(placed.HP, 1);
  EXPECT_EQ(placed.TrapTime, 0);
  EXPECT_EQ(game.Shots[0].Active, 1) << "the bubble flies on through the stale place";
  EXPECT_EQ(game.Shots[0].X, 30);

  // Once set up, the same bubble can hit it.
  placed.State = 2;
  // The position is the same as before, so only the change of state can account for the hit that
  // follows.
  placed.X = 30;
  game.Shot_Move(0);
  EXPECT_EQ(placed.State, Trapped);
  EXPECT_EQ(placed.TrapTime, 30);
}

}  // namespace
}  // namespace kurpo::testing
