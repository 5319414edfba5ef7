// The spawn script: its pace, the lowest free slots, digits that take no slot or find none, the
// whole first pass and the loop over its last eleven groups.
#include <array>
#include <vector>

#include "tests/play_fixture.h"

namespace kurpo::testing {
namespace {

class ScriptTest : public PlayTest {
 protected:
  // Runs the script up to and including its next step; the kinds placed, in slot order.
  std::vector<int16_t> NextStep() {
    const auto before = game.Enemies;
    const int32_t pos = game.ScriptPos;
    while (game.ScriptPos == pos)
      game.Script_Step();
    std::vector<int16_t> placed;
    for (int16_t e = 0; e <= 10; ++e) {
      if (before[e].State == Free && game.Enemies[e].State == Spawn)
        placed.push_back(game.Enemies[e].Kind);
    }
    return placed;
  }

  void FreeAllSlots() {
    for (int16_t e = 0; e <= 10; ++e)
      game.Enemies[e].State = Free;
  }
};

TEST_F(ScriptTest, TheFirstStepComesOnTickEightyWithOneFallerInSlotZero) {
  NewGame(1);
  for (int tick = 1; tick <= 79; ++tick) {
    game.Script_Step();
    ASSERT_EQ(game.SpawnCount, tick);
  }
  for (int16_t e = 0; e <= 10; ++e)
    EXPECT_EQ(game.Enemies[e].State, Free) << "nothing comes before tick 80; slot " << e;
  EXPECT_EQ(game.ScriptPos, 0);

  game.Script_Step();
  EXPECT_EQ(game.Enemies[0].Kind, Faller);
  EXPECT_EQ(game.Enemies[0].State, Spawn);
  EXPECT_EQ(game.Enemies[1].State, Free);
  EXPECT_EQ(game.ScriptPos, 3);
  EXPECT_EQ(game.SpawnCount, 0);

  // The next step is a full interval later.
  for (int tick = 1; tick <= 79; ++tick)
    game.Script_Step();
  EXPECT_EQ(game.ScriptPos, 3);
  game.Script_Step();
  EXPECT_EQ(game.ScriptPos, 6);
  EXPECT_EQ(game.Enemies[1].Kind, Faller);
}

TEST_F(ScriptTest, AZeroDigitTakesNoSlotAndKindsTakeTheLowestFreeSlotsInDigitOrder) {
  NewGame(1);
  PlaceEnemy(0, Hook, 2, 10, 10, -1);
  PlaceEnemy(2, Hook, 2, 10, 10, -1);
  game.ScriptPos = 150;  // group 50, "C90"
  EXPECT_EQ(NextStep(), (std::vector<int16_t>{LifeCap, SpreadCap}));
  EXPECT_EQ(game.Enemies[1].Kind, LifeCap);
  EXPECT_EQ(game.Enemies[3].Kind, SpreadCap);
  EXPECT_EQ(game.Enemies[4].State, Free);
  EXPECT_EQ(game.Enemies[0].Kind, Hook) << "a busy slot is left as it is";
}

TEST_F(ScriptTest, DigitsThatFindNoFreeSlotAreDroppedAndTheGroupIsConsumed) {
  NewGame(1);
  for (int16_t e = 0; e <= 10; ++e)
    PlaceEnemy(e, Hook, 2, 10 * e, 10, -1);
  game.ScriptPos = 6;  // group 2, "119"
  const auto before = game.Enemies;
  EXPECT_TRUE(NextStep().empty());
  EXPECT_TRUE(before == game.Enemies);
  EXPECT_EQ(game.ScriptPos, 9);
  EXPECT_EQ(game.SpawnCount, 0);

  // One free slot for three digits: only the first digit's kind comes.
  game.Enemies[7].State = Free;
  game.ScriptPos = 15;  // group 5, "111"
  EXPECT_EQ(NextStep(), (std::vector<int16_t>{Faller}));
  EXPECT_EQ(game.Enemies[7].Kind, Faller);
  EXPECT_EQ(game.ScriptPos, 18);
}

// The first pass names 189 enemies; each later loop over groups 64 to 74 names 23.
TEST_F(ScriptTest, TheFirstPassBringsEveryKindInItsNumbersAndTheBossOnceAtStepSixtyFour) {
  NewGame(1);
  std::array<int, 13> count{};
  int bossStep = 0;
  for (int step = 1; step <= 75; ++step) {
    const std::vector<int16_t> placed = NextStep();
    if (step == 62 || step == 63) {
      EXPECT_TRUE(placed.empty()) << "step " << step;
    }
    for (const int16_t kind : placed) {
      ++count[size_t(kind)];
      if (kind == Boss) bossStep = step;
    }
    FreeAllSlots();
  }
  EXPECT_EQ(bossStep, 64);
  const std::array<int, 13> expected = {0, 41, 19, 34, 18, 19, 5, 12, 1, 12, 10, 8, 10};
  EXPECT_EQ(count, expected);
  EXPECT_EQ(game.ScriptPos, 225);
}

TEST_F(ScriptTest, AfterTheLastGroupTheScriptLoopsOverItsLastElevenGroups) {
  NewGame(1);
  game.ScriptPos = 225;  // step 76 starts here, on tick 6080
  game.SpawnCount = 79;
  EXPECT_EQ(NextStep(), (std::vector<int16_t>{Lurker, Dasher}));  // group 64, "530"
  EXPECT_EQ(game.ScriptPos, 195);

  int loopTotal = 2;
  for (int step = 77; step <= 86; ++step) {
    FreeAllSlots();
    loopTotal += int(NextStep().size());
  }
  EXPECT_EQ(loopTotal, 23);
  EXPECT_EQ(game.ScriptPos, 225) << "step 86 read group 74";

  FreeAllSlots();
  EXPECT_EQ(NextStep(), (std::vector<int16_t>{Lurker, Dasher})) << "step 87 reads group 64 again";
  EXPECT_EQ(game.ScriptPos, 195);
}

TEST_F(ScriptTest, APauseDelaysTheScriptAndANewGameStartsItAgain) {
  StartGame(1);
  platform.QueueTimer(40);
  platform.QueueKeyDown(WindowId::Game, vk::Space);
  platform.QueueTimer(25);  // paused: these do nothing
  platform.QueueKeyDown(WindowId::Game, vk::Space);
  platform.QueueTimer(39);
  DeliverAll();
  EXPECT_EQ(game.SpawnCount, 79);
  EXPECT_EQ(game.ScriptPos, 0);
  platform.QueueTimer(1);
  DeliverAll();
  EXPECT_EQ(game.ScriptPos, 3);

  game.ScriptPos = 201;
  game.SpawnCount = 40;
  game.Game_Init();
  EXPECT_EQ(game.ScriptPos, 0);
  EXPECT_EQ(game.SpawnCount, 0);
}

// Tools and test pages start a game later in the script; a group out of range is kept to the
// script's ends rather than reading past them.
TEST_F(ScriptTest, EveryNewGameStartsAtTheChosenGroupKeptWithinTheScript) {
  struct Case {
    int32_t asked;
    int32_t scriptPos;
    std::vector<int16_t> firstStep;
  };
  const std::vector<Case> cases = {
      {0, 0, {Faller}},             // group 0, "100"
      {63, 189, {Boss}},            // group 63, "800"
      {kLastGroup, 222, {Pillar}},  // group 74, "700"
      {kLastGroup + 1, 222, {Pillar}},
      {2147483647, 222, {Pillar}},
      {-1, 0, {Faller}},
      {-2147483647 - 1, 0, {Faller}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    game.Script_StartAt(c.asked);
    NewGame(1);
    EXPECT_EQ(game.ScriptPos, c.scriptPos);
    EXPECT_EQ(NextStep(), c.firstStep);
    // The game after this one starts there too, as a test page plays game after game.
    NewGame(1);
    EXPECT_EQ(game.ScriptPos, c.scriptPos);
  }
}

}  // namespace
}  // namespace kurpo::testing
