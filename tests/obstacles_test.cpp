// The untrappable enemies: the Hook's drift and edges, the Lurker's surfacing test on its place
// before the move and its fixed height afterwards, the Pillar's rise and fall, its own speed and
// its way out at the left edge, and the fish each of the waiting kinds aims at.
#include <string>
#include <vector>

#include "tests/play_fixture.h"

namespace kurpo::testing {
namespace {

// Plays spawn and move updates of single enemy records one tick at a time and checks place, state
// and picture after each. SpawnKind fills a slot, queues the random draws and runs the spawn
// update, so a test continues from there with direct calls to the kind's move method. The tests
// share the fixture's game and platform, and NewGame comes before fish or enemies are placed.
// State 2 is a hook's drift or the wait of the other two, 3 is a surfaced lurker or rising pillar,
// 4 a sinking pillar, and Free an enemy that has gone.
class ObstacleTest : public PlayTest {
 protected:
  // Runs a kind's spawn update in slot e, with the given draws for it.
  EnemyRec& SpawnKind(int16_t e, int16_t kind, std::vector<double> draws) {
    // The zeros and the 7 are values the spawn tests do not expect back, so a result such as X 399
    // or HP -1 has to come from the spawn update itself.
    EnemyRec& enemy = PlaceEnemy(e, kind, Spawn, 0, 0, 7);
    platform.QueueRandom(std::move(draws));
    Update(e);
    return enemy;
  }

  void Update(int16_t e) {
    // A kind without a case of its own falls through to Pillar_Move, so a new obstacle needs one
    // here.
    switch (game.Enemies[e].Kind) {
      case Hook:
        game.Hook_Move(e);
        break;
      case Lurker:
        game.Lurker_Move(e);
        break;
      default:
        game.Pillar_Move(e);
        break;
    }
  }
};

// --- Hook
// ------------------------------------------------------------------------------------------

TEST_F(ObstacleTest, AHookDriftsInAtAFixedHeightAndLeavesAtMinusThirtyThree) {
  NewGame(1);
  // The two ends of the height range: 0.9999 of 200 rounds down to 199, and 50 + 199 = 249.
  const struct {
    double draw;
    int32_t y;
  } heights[] = {{0.0, 50}, {0.9999, 249}};
  for (const auto& h : heights) {
    EnemyRec& hook = SpawnKind(4, Hook, {h.draw});
    EXPECT_EQ(hook.State, 2);
    EXPECT_EQ(hook.X, 399) << "it drifts already on its spawn tick";
    EXPECT_EQ(hook.Y, h.y);
    EXPECT_EQ(hook.HP, -1);
    EXPECT_EQ(hook.W, 32);
    EXPECT_EQ(hook.H, 32);
    EXPECT_EQ(hook.SrcX, 192);
    EXPECT_EQ(hook.SrcY, 64);
    EXPECT_EQ(hook.MaskX, 224);
    EXPECT_EQ(hook.MaskY, 64);
    // The spawn tick left X at 399, and 399 - 431 = -32, the last place before the slot is freed.
    for (int tick = 1; tick <= 431; ++tick) {
      game.Hook_Move(4);
      ASSERT_EQ(hook.State, 2) << "tick " << tick;
      ASSERT_EQ(hook.Y, h.y);
    }
    EXPECT_EQ(hook.X, -32) << "-32 is still in";
    game.Hook_Move(4);
    EXPECT_EQ(hook.X, -33);
    EXPECT_EQ(hook.State, Free);
  }
}

TEST_F(ObstacleTest, AHookPushedPastTheRightEdgeLeavesThere) {
  NewGame(1);
  // Placed by hand in state 2, because a spawned hook would drift left under the usual current.
  PlaceEnemy(0, Hook, 2, 400, 100, -1);
  game.ScrollX = 1;  // a current the other way: the right edge is tested too
  game.Hook_Move(0);
  EXPECT_EQ(game.Enemies[0].X, 401);
  EXPECT_EQ(game.Enemies[0].State, Free);
}

// --- Lurker
// ----------------------------------------------------------------------------------------

struct SurfaceCase {
  // Also becomes the test's name suffix, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  int32_t fishX;
  int32_t startX;  // the Lurker's X at the start of the update in which it surfaces
};

// GoogleTest finds this by argument type, so it must stay in SurfaceCase's namespace; without it a
// failure would print the raw bytes.
void PrintTo(const SurfaceCase& c, std::ostream* out) {
  *out << c.name;
}

class LurkerSurfaceTest : public ObstacleTest, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(LurkerSurfaceTest, SurfacesAtItsFishsHeightOnTheUpdateThatStartsWithinSixtyFour) {
  const SurfaceCase& c = GetParam();
  NewGame(1);
  game.Players[0].X = c.fishX;
  game.Players[0].Y = 77;
  EnemyRec& lurker = SpawnKind(2, Lurker, {0.5});
  EXPECT_EQ(lurker.X, 399);
  EXPECT_EQ(lurker.Y, 300);
  EXPECT_EQ(lurker.Target, 0);
  EXPECT_EQ(lurker.HP, -1);
  // Cases with startX 399 skip this loop. For a fish at 50, the update starting at 114 sees a
  // distance of 64 and must leave the lurker hidden.
  while (lurker.X > c.startX) {
    game.Lurker_Move(2);
    ASSERT_EQ(lurker.State, 2) << "hidden at X " << lurker.X;
    ASSERT_EQ(lurker.Y, 300);
  }
  game.Lurker_Move(2);
  EXPECT_EQ(lurker.State, 3);
  EXPECT_EQ(lurker.Y, 77);
  EXPECT_EQ(lurker.X, c.startX - 1);

  // Surfaced, it keeps the height its fish had then and drifts out at the left edge.
  game.Players[0].Y = 200;
  while (lurker.X > -32) {
    game.Lurker_Move(2);
    ASSERT_EQ(lurker.State, 3);
    ASSERT_EQ(lurker.Y, 77);
  }
  game.Lurker_Move(2);
  EXPECT_EQ(lurker.X, -33);
  EXPECT_EQ(lurker.State, Free);
}

// The distance must be below 64: 399 - 336 = 63 surfaces at once, while 399 - 335 = 64 waits for
// 398.
INSTANTIATE_TEST_SUITE_P(
    Fish, LurkerSurfaceTest,
    ::testing::Values(SurfaceCase{"FishAtFifty", 50, 113},
                      SurfaceCase{"FishAtTheRightEdgeNotOnItsSpawnTick", 368, 399},
                      SurfaceCase{"FishAt336RightAfterItsSpawnTick", 336, 399},
                      SurfaceCase{"FishAt335OneUpdateLater", 335, 398},
                      SurfaceCase{"FishAtTheLeftEdgeAtTheLatest", 0, 63}),
    [](const ::testing::TestParamInfo<SurfaceCase>& info) { return std::string(info.param.name); });

TEST_F(ObstacleTest, ALurkerShowsItsTwoFramesByTurnsBeginningOnItsSpawnTick) {
  NewGame(1);
  // Keeps the lurker hidden throughout, as six moves only bring it from 399 to 393.
  game.Players[0].X = 0;
  EnemyRec& lurker = SpawnKind(0, Lurker, {0.0});
  for (int update = 1; update <= 6; ++update) {
    // Each pass checks the frame left by the update before it, so pass 1 sees the spawn tick's.
    // The mask lies 64 to the right of its picture.
    const bool first = update % 2 == 1;
    EXPECT_EQ(lurker.SrcX, first ? 32 : 0) << "update " << update;
    EXPECT_EQ(lurker.MaskX, first ? 96 : 64) << "update " << update;
    EXPECT_EQ(lurker.SrcY, 160);
    EXPECT_EQ(lurker.MaskY, 160);
    EXPECT_EQ(lurker.Turn, first ? -1 : 0);
    game.Lurker_Move(0);
  }
}

// --- Pillar
// ----------------------------------------------------------------------------------------

TEST_F(ObstacleTest, APillarRisesNineteenUpdatesToOneHundredTenThenSinksOutInTwenty) {
  NewGame(1);
  game.Players[0].X = 348;
  EnemyRec& pillar = SpawnKind(5, Pillar, {0.3});
  EXPECT_EQ(pillar.State, 2);
  EXPECT_EQ(pillar.X, 397);
  EXPECT_EQ(pillar.Y, 300);
  EXPECT_EQ(pillar.W, 32);
  EXPECT_EQ(pillar.H, 192);
  EXPECT_EQ(pillar.SrcX, 256);
  EXPECT_EQ(pillar.MaskX, 288);
  EXPECT_EQ(pillar.HP, -1);

  game.Pillar_Move(5);  // 397 - 50 is below the fish's 348: the rise starts on the next update
  EXPECT_EQ(pillar.State, 3);
  EXPECT_EQ(pillar.Y, 300);
  EXPECT_EQ(pillar.X, 394);

  std::vector<int32_t> rise;
  // Ten pixels an update: (300 - 110) / 10 = 19, and the update that reaches 110 also switches to
  // state 4.
  while (pillar.State == 3) {
    game.Pillar_Move(5);
    rise.push_back(pillar.Y);
  }
  ASSERT_EQ(rise.size(), 19u);
  EXPECT_EQ(rise.front(), 290);
  EXPECT_EQ(rise.back(), 110);
  EXPECT_EQ(pillar.State, 4);

  std::vector<int32_t> fall;
  while (pillar.State == 4) {
    game.Pillar_Move(5);
    fall.push_back(pillar.Y);
  }
  ASSERT_EQ(fall.size(), 20u);
  EXPECT_EQ(fall[18], 300) << "300 is not below the sea yet";
  EXPECT_EQ(fall.back(), 310);
  EXPECT_EQ(pillar.State, Free);
  EXPECT_EQ(pillar.X, 394 - 3 * 39) << "three pixels a tick throughout, whatever the current";
}

TEST_F(ObstacleTest, APillarWaitsOneMoreUpdateForAFishOnePixelFurtherLeft) {
  NewGame(1);
  // The comparison is strict: 397 - 50 = 347 fails, then 394 - 50 = 344 passes.
  game.Players[0].X = 347;
  EnemyRec& pillar = SpawnKind(5, Pillar, {0.0});
  game.Pillar_Move(5);
  EXPECT_EQ(pillar.State, 2) << "347 is not below 347";
  game.Pillar_Move(5);
  EXPECT_EQ(pillar.State, 3);
}

TEST_F(ObstacleTest, APillarThatWaitsForAFishAtTheLeftEdgeIsFreedThereWhileSinking) {
  NewGame(1);
  game.Players[0].X = 0;
  EnemyRec& pillar = SpawnKind(0, Pillar, {0.0});
  // From 52 the test gives 2, not below 0, so the pillar waits; from 49 it gives -1 and the rise
  // begins.
  while (pillar.X > 49) {
    game.Pillar_Move(0);
    ASSERT_EQ(pillar.State, 2);
  }
  ASSERT_EQ(pillar.X, 49);
  game.Pillar_Move(0);
  EXPECT_EQ(pillar.State, 3);
  // The switch to state 3 also moved X to 46, and 46 - 3 * 26 = -32. Of these updates 19 rise to
  // 110 and 7 sink to 180, so the left edge frees it long before it is below the sea.
  for (int update = 1; update <= 26; ++update)
    game.Pillar_Move(0);
  EXPECT_EQ(pillar.X, -32);
  EXPECT_EQ(pillar.State, 4) << "-32 is still in";
  game.Pillar_Move(0);
  EXPECT_EQ(pillar.X, -35);
  EXPECT_EQ(pillar.Y, 190);
  EXPECT_EQ(pillar.State, Free);
}

// --- Whom they wait for
// ----------------------------------------------------------------------------

TEST_F(ObstacleTest, InATwoPlayerGameEachWaitsForItsOwnFishAlone) {
  NewGame(2);
  // Were this fish the target, the lurker (399 - 368 = 31) and the pillar (397 - 50 = 347) would
  // both start on their first update.
  game.Players[0].X = 368;  // close to both, but not theirs
  game.Players[1].X = 0;
  game.Players[1].Y = 150;
  EnemyRec& lurker = SpawnKind(0, Lurker, {0.5});
  EnemyRec& pillar = SpawnKind(1, Pillar, {0.99});
  EXPECT_EQ(lurker.Target, 1);
  EXPECT_EQ(pillar.Target, 1);
  for (int update = 0; update < 20; ++update) {
    game.Lurker_Move(0);
    game.Pillar_Move(1);
  }
  EXPECT_EQ(lurker.State, 2);
  EXPECT_EQ(pillar.State, 2);
  // By now the lurker is at 379 and the pillar at 337, so moving their own fish here brings both
  // in range at once.
  game.Players[1].X = 368;
  game.Lurker_Move(0);
  game.Pillar_Move(1);
  EXPECT_EQ(lurker.State, 3);
  EXPECT_EQ(lurker.Y, 150);
  EXPECT_EQ(pillar.State, 3);
}

TEST_F(ObstacleTest, NoBubbleTrapsAnObstacle) {
  NewGame(1);
  EnemyRec& hook = SpawnKind(0, Hook, {0.5});  // at (399, 150)
  // The last two values put the bubble exactly on the hook.
  game.Shots[0] = ShotRec{1, 30, 0, 1, 399, 150};
  game.World_Move();
  EXPECT_EQ(game.Shots[0].Active, 0) << "the bubble is spent";
  EXPECT_EQ(hook.State, 2);
  EXPECT_EQ(hook.HP, -1);
  EXPECT_EQ(hook.X, 398) << "World_Move moves it by its kind";
}

}  // namespace
}  // namespace kurpo::testing
