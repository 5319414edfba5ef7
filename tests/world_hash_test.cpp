// The world's hash: any field the trace tool prints, in any slot, moves it; what the trace does not
// print (the pause, the tick's input) does not.
#include "sim/world_hash.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/play_fixture.h"

namespace kurpo::testing {
namespace {

// Plays a two-player game for 120 ticks, then uses the hash of that world as the one baseline for
// the whole test. Fields are nudged one at a time and put back, so a hash that differs can be
// blamed on a single field.
class WorldHashTest : public PlayTest {
 protected:
  void SetUp() override {
    NewGame(2);
    for (int t = 0; t < 120; ++t) {
      HoldKeys({t % 2 == 0 ? vk::Z : vk::J, vk::Numpad8});
      game.Game_Tick();
    }
  }
};

TEST_F(WorldHashTest, EveryPrintedFieldMovesItAndNothingElseDoes) {
  const uint64_t before = WorldHash(game);
  EXPECT_EQ(WorldHash(game), before) << "the same world, the same hash";
  struct Change {
    const char* field;
    // Takes a signed step, so the same function makes the change with 1 and undoes it with -1.
    std::function<void(Frm_mainO&, int)> by;
  };
  const Change printed[] = {
      {"Player", [](Frm_mainO& g, int d) { g.Player = int16_t(g.Player + d); }},
      {"SpawnEvery", [](Frm_mainO& g, int d) { g.SpawnEvery = int16_t(g.SpawnEvery + d); }},
      {"ScriptPos", [](Frm_mainO& g, int d) { g.ScriptPos += d; }},
      {"Players[0].State",
       [](Frm_mainO& g, int d) { g.Players[0].State = int16_t(g.Players[0].State + d); }},
      {"Players[2].Timer",
       [](Frm_mainO& g, int d) { g.Players[2].Timer = int16_t(g.Players[2].Timer + d); }},
      {"Shots[12].Y", [](Frm_mainO& g, int d) { g.Shots[12].Y += d; }},
      {"Enemies[10].TrapTime",
       [](Frm_mainO& g, int d) { g.Enemies[10].TrapTime = int16_t(g.Enemies[10].TrapTime + d); }},
      {"Tails[3].SegY[5]", [](Frm_mainO& g, int d) { g.Tails[3].SegY[5] += d; }},
      {"Foams[12].MaskY", [](Frm_mainO& g, int d) { g.Foams[12].MaskY += d; }},
      {"ShotDY[5]", [](Frm_mainO& g, int d) { g.ShotDY[5] = int16_t(g.ShotDY[5] + d); }},
  };
  for (const Change& change : printed) {
    change.by(game, 1);
    EXPECT_NE(WorldHash(game), before) << change.field;
    // Without this undo, the next field's inequality check would pass on the leftover change
    // alone, even if the hash ignored that field.
    change.by(game, -1);
    EXPECT_EQ(WorldHash(game), before) << change.field;
  }
  // These two changes stay in place together, so this check has to come after the loop that relies
  // on the baseline world.
  game.Running = False;
  game.Input = InputRec{0x3FF};
  EXPECT_EQ(WorldHash(game), before);
}

}  // namespace
}  // namespace kurpo::testing
