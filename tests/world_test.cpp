// The world at program start, what a new game resets, and what it must leave alone.
#include <cstring>

#include "tests/game_fixture.h"

namespace kurpo::testing {
namespace {

// Zero in every field; records compare field by field, never through their padding.
template <typename T>
bool AllZero(const T& table) {
  // T{} value-initialises a whole table, so the comparison also covers entries a game may leave
  // unused.
  return table == T{};
}

// Every table filled with one byte, as a game long over might have left them.
template <typename T>
void FillBytes(T& value, unsigned char byte) {
  // This suits only types that hold their data inline: a std::string or a pointer inside T would
  // be overwritten with a meaningless address.
  std::memset(static_cast<void*>(&value), byte, sizeof(T));
}

using WorldTest = GameTest;

TEST_F(WorldTest, EverythingIsZeroAtProgramStart) {
  EXPECT_TRUE(AllZero(game.Players));
  EXPECT_TRUE(AllZero(game.Enemies));
  EXPECT_TRUE(AllZero(game.Tails));
  EXPECT_TRUE(AllZero(game.Shots));
  EXPECT_TRUE(AllZero(game.Foams));
  EXPECT_TRUE(AllZero(game.ShotDX));
  EXPECT_TRUE(AllZero(game.ShotDY));
  EXPECT_EQ(game.Player, 0);
  EXPECT_EQ(game.P_Exe, 0);
  EXPECT_EQ(game.Running, 0);
  EXPECT_EQ(game.FoamCount + game.ScrollX + game.PlayersOut + game.EndCount + game.BossDown, 0);
  EXPECT_EQ(game.SpawnCount + game.ScriptPos + game.SpawnEvery, 0);
  EXPECT_TRUE(game.Script.empty());
}

TEST_F(WorldTest, NewGameResetsExactlyWhatItNames) {
  game.CreateWindow();
  // The pattern differs from every value the reset writes: a two-byte field reads 0x5555, 21845. A
  // field the reset misses therefore cannot pass by already being right.
  FillBytes(game.Players, 0x55);
  FillBytes(game.Enemies, 0x55);
  FillBytes(game.Tails, 0x55);
  FillBytes(game.Shots, 0x55);
  FillBytes(game.Foams, 0x55);
  game.Player = 2;
  game.P_Exe = True;
  game.Running = True;
  game.EndCount = 17;
  game.BossDown = 1;
  game.PlayersOut = 2;
  game.SpawnCount = 33;
  game.ScriptPos = 99;

  // What the reset must produce: the old world with only the named fields changed.
  auto players = game.Players;
  // The copies are taken after the fill and before Game_Init, so every field not changed below
  // still expects 0x55 bytes.
  auto enemies = game.Enemies;
  auto tails = game.Tails;
  auto shots = game.Shots;
  auto foams = game.Foams;
  // Only entries 0 and 1 are changed; the third keeps its fill and must come back with it.
  for (int p = 0; p <= 1; ++p) {
    PlayerRec& fish = players[p];
    fish.State = Swim;
    fish.Lives = 2;
    fish.Shield = 4;
    fish.X = 50;
    fish.Y = 200;
    fish.VX = 1;
    fish.VY = 0;
    fish.Fire = 0;
    fish.Frame = 0;
    fish.Spread = 0;
    fish.Hold = 30;
    fish.Reach = 15;
    fish.Timer = 0;
  }
  // Freeing a slot clears one field. Its position and the rest stay stale, so code that reuses a
  // slot cannot count on zeros there.
  for (int i = 0; i <= 10; ++i) {
    enemies[i].State = 0;
    tails[i].InUse = 0;
  }
  for (int i = 0; i <= 12; ++i) {
    shots[i].Active = 0;
    foams[i].State = 0;
  }

  game.Game_Init();

  // Whole-table equality fails both for a named field left alone and for any other field touched.
  EXPECT_TRUE(players == game.Players) << "Players";
  EXPECT_TRUE(enemies == game.Enemies) << "Enemies";
  EXPECT_TRUE(tails == game.Tails) << "Tails";
  EXPECT_TRUE(shots == game.Shots) << "Shots";
  EXPECT_TRUE(foams == game.Foams) << "Foams";
  // Entry k of both tables forms one direction. Y grows downwards, so entry 3, (1, -1), points
  // right and up.
  const int16_t dx[6] = {1, -1, 1, 1, -1, -1};
  const int16_t dy[6] = {0, 0, 1, -1, 1, -1};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(game.ShotDX[k], dx[k]) << k;
    EXPECT_EQ(game.ShotDY[k], dy[k]) << k;
  }
  EXPECT_EQ(game.SpawnEvery, 80);
  EXPECT_EQ(game.SpawnCount, 0);
  EXPECT_EQ(game.ScriptPos, 0);
  EXPECT_EQ(game.ScrollX, -1);
  // Foam is attempted when the count reaches 50: 45 plus five ticks gives the first attempt on
  // tick 5.
  EXPECT_EQ(game.FoamCount, 45);
  EXPECT_EQ(game.PlayersOut, 0);
  EXPECT_EQ(game.EndCount, 0);
  EXPECT_EQ(game.BossDown, 0);
  EXPECT_EQ(game.Script.size(), 225u);
  EXPECT_EQ(game.Script.substr(0, 6), "100100");
  EXPECT_EQ(game.Script.substr(189, 6), "800530");
  // The flags the window system owns are not the reset's business.
  EXPECT_EQ(game.Player, 2);
  EXPECT_EQ(game.P_Exe, True);
  EXPECT_EQ(game.Running, True);
  EXPECT_EQ(platform.seedings, 1);
}

TEST_F(WorldTest, NewGamePaintsThePlainSea) {
  game.CreateWindow();
  Image& image = platform.WindowImage(WindowId::Game);
  // A colour other than the sea's, so a pixel that Game_Init leaves unpainted is caught.
  std::fill(image.pixels.begin(), image.pixels.end(), 0x123456u);
  game.Game_Init();
  for (uint32_t pixel : image.pixels)
    ASSERT_EQ(pixel, Rgb(0, 125, 247));
}

TEST_F(WorldTest, OnePlayerGameAfterTwoStillResetsTheSecondFish) {
  game.CreateWindow();
  game.Player = 2;
  game.Game_Init();
  game.Players[1].Lives = -1;
  game.Players[1].State = Out;
  game.Players[1].X = 300;
  game.Players[2].X = 123;
  game.Player = 1;
  game.Game_Init();
  EXPECT_EQ(game.Players[1].State, Swim);
  EXPECT_EQ(game.Players[1].Lives, 2);
  EXPECT_EQ(game.Players[1].X, 50);
  EXPECT_EQ(game.Players[2].X, 123) << "the third entry is never reset";
}

using WorldDeathTest = GameTest;

// EXPECT_DEATH runs its statement in a child process, so this process survives, and matches the
// message against the child's stderr.
TEST_F(WorldDeathTest, IndexOutsideATableStopsTheProgramNamingIt) {
  EXPECT_DEATH(game.Enemies[11].State = 1, "index 11 is outside the table Enemies");
  EXPECT_DEATH(game.Shots[-1].Active = 1, "index -1 is outside the table Shots");
  // Slot 3 is a valid tail, so the inner table is the one that must be named.
  EXPECT_DEATH(game.Tails[3].SegX[6] = 1, "index 6 is outside the table SegX");
  const int16_t last = 10;
  game.Enemies[last].State = 1;  // the last slot is inside
  EXPECT_EQ(game.Enemies[10].State, 1);
}

}  // namespace
}  // namespace kurpo::testing
