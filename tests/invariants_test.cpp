// The soak's rules catch what they are there for: each broken world below is reported, and a
// world as play leaves it is not.
#include <gtest/gtest.h>

#include <functional>

#include "tests/play_fixture.h"
#include "tests/soak/invariants.h"

namespace kurpo::testing {
namespace {

class WorldWatchTest : public PlayTest {
 protected:
  // A two-player game after a few ticks, with a chain that has run its spawn step in slot 3.
  void SetUp() override {
    NewGame(2);
    watch.Start(game);
    game.Game_Tick();
    ASSERT_EQ(watch.AfterTick(game), "");
    PlaceEnemy(3, Chain, 2, 100, 100, 4);
    game.Enemies[3].SrcX = 0;
    game.Enemies[3].SrcY = 64;
    game.Enemies[3].MaskX = 64;
    game.Enemies[3].MaskY = 64;
    game.Enemies[3].Aux = 5;
    game.Tails[5].InUse = 1;
    game.Tails[5].SegState[0] = game.Tails[5].SegState[1] = game.Tails[5].SegState[2] = 1;
    game.Tails[5].SrcX = 128;
    game.Tails[5].SrcY = 64;
    game.Tails[5].MaskX = 160;
    game.Tails[5].MaskY = 64;
    game.Tails[5].W = game.Tails[5].H = 32;
    ASSERT_EQ(watch.AfterTick(game), "");
  }

  soak::WorldWatch watch;
};

TEST_F(WorldWatchTest, ReportsEachBrokenRule) {
  const struct {
    const char* name;
    std::function<void(Frm_mainO&)> breakIt;
  } cases[] = {
      {"fish beyond the right edge", [](Frm_mainO& g) { g.Players[1].X = 369; }},
      {"fish above the sea", [](Frm_mainO& g) { g.Players[0].Y = -1; }},
      {"fish too fast", [](Frm_mainO& g) { g.Players[0].VY = 4; }},
      {"shield over full", [](Frm_mainO& g) { g.Players[0].Shield = 5; }},
      {"lives below -1", [](Frm_mainO& g) { g.Players[1].Lives = -2; }},
      {"spread of six", [](Frm_mainO& g) { g.Players[0].Spread = 6; }},
      {"hold off its steps", [](Frm_mainO& g) { g.Players[0].Hold = 33; }},
      {"reach of 21", [](Frm_mainO& g) { g.Players[0].Reach = 21; }},
      {"script between groups", [](Frm_mainO& g) { g.ScriptPos = 4; }},
      {"script past its end", [](Frm_mainO& g) { g.ScriptPos = 228; }},
      {"an unknown enemy state", [](Frm_mainO& g) { g.Enemies[3].State = 7; }},
      {"a picture outside its sheet", [](Frm_mainO& g) { g.Enemies[3].SrcX = 300; }},
      {"a chain whose tail is free", [](Frm_mainO& g) { g.Tails[5].InUse = 0; }},
      {"a chain's tail outside the table", [](Frm_mainO& g) { g.Enemies[3].Aux = 11; }},
      {"two chains on one tail", [](Frm_mainO& g) { g.Enemies[6] = g.Enemies[3]; }},
      {"a tail in use without its chain", [](Frm_mainO& g) { g.Tails[8].InUse = 1; }},
      {"a chain gone without freeing its tail", [](Frm_mainO& g) { g.Enemies[3].State = Free; }},
  };
  for (const auto& c : cases) {
    soak::WorldWatch fresh = watch;
    decltype(game.Enemies) enemies = game.Enemies;
    decltype(game.Tails) tails = game.Tails;
    decltype(game.Players) players = game.Players;
    const int32_t scriptPos = game.ScriptPos;
    c.breakIt(game);
    EXPECT_NE(fresh.AfterTick(game), "") << c.name;
    game.Enemies = enemies;
    game.Tails = tails;
    game.Players = players;
    game.ScriptPos = scriptPos;
  }
}

// A chain that a bubble trapped before its spawn step may point at another chain's tail: that is
// allowed as long as the tail's owner still holds it.
TEST_F(WorldWatchTest, AChainThatMissedItsSpawnMayShareATail) {
  game.Enemies[6] = game.Enemies[3];
  game.Enemies[6].State = Trapped;
  game.Enemies[6].HP = 0;
  soak::WorldWatch fresh;
  fresh.Start(game);
  game.Enemies[7] = game.Enemies[6];
  EXPECT_EQ(fresh.AfterTick(game), "");
}

}  // namespace
}  // namespace kurpo::testing
