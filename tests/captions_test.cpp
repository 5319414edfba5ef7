// The end-of-game captions: which line shows on which tick, and when the menu comes back.
#include "tests/game_fixture.h"

namespace kurpo::testing {
namespace {

// endCountBefore is EndCount as it stands before the single Caption_Draw of the case, so a row set
// to 29 checks the thirtieth tick. Where text is nullptr, points and colour are not compared.
struct CaptionCase {
  const char* name;
  int16_t bossDown;
  int16_t playersOut;
  int16_t endCountBefore;
  const char* text;  // nullptr: nothing printed; empty: a credit line
  double points;
  uint32_t colour;
  bool backToMenu;
};

void PrintTo(const CaptionCase& c, std::ostream* out) {
  *out << c.name;
}

class CaptionTest : public GameTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(CaptionTest, ShowsTheRightLineForTheTick) {
  const CaptionCase& c = GetParam();
  StartGame(1);
  std::vector<DrawOp> drawn;
  // Recording starts only after StartGame, so the list holds what Caption_Draw draws and nothing
  // from the start of the game.
  game.screen.recorder = &drawn;
  game.BossDown = c.bossDown;
  game.PlayersOut = c.playersOut;
  game.EndCount = c.endCountBefore;
  bool menuShown = false;
  try {
    game.Caption_Draw();
  } catch (const NoMoreEvents&) {
    menuShown = true;  // the menu came back and waits for a choice
  }
  EXPECT_EQ(menuShown, c.backToMenu);
  if (c.text == nullptr) {
    EXPECT_TRUE(drawn.empty());
  } else {
    // An ASSERT, because the lines below read drawn[0], which an empty list does not have.
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].kind, DrawOp::Kind::Text);
    if (*c.text == '\0') {
      EXPECT_FALSE(drawn[0].name.empty());  // a credit line, whatever its wording
    } else {
      EXPECT_EQ(drawn[0].name, c.text);
    }
    EXPECT_EQ(drawn[0].points, c.points);
    EXPECT_EQ(drawn[0].colour, c.colour);
    EXPECT_EQ(drawn[0].v[1], 120);
  }
}

constexpr uint32_t kGreen = 0x00FF00;
// The red is in the low byte: 0x0000FF for red plus 0x00FF00 for green.
constexpr uint32_t kYellow = 0x00FFFF;

// GAME OVER is still printed on the tick that brings the menu back (30 before, so the 31st), while
// the credits print nothing on theirs (59 before, so the 60th). The last row sets both flags and
// expects the credits.
INSTANTIATE_TEST_SUITE_P(
    Endings, CaptionTest,
    ::testing::Values(CaptionCase{"StillPlaying", 0, 0, 0, nullptr, 0, 0, false},
                      CaptionCase{"GameOverFirstTick", 0, 1, 0, "GAME OVER", 36, kYellow, false},
                      CaptionCase{"GameOverLastTickThenMenu", 0, 1, 30, "GAME OVER", 36, kYellow,
                                  true},
                      CaptionCase{"FirstCreditLine", 1, 0, 0, "", 16, kGreen, false},
                      CaptionCase{"SecondCreditLineFromTick30", 1, 0, 29, "", 16, kYellow, false},
                      CaptionCase{"CreditsOverMenuOnTick60", 1, 0, 59, nullptr, 0, 0, true},
                      CaptionCase{"CreditsWinOverGameOver", 1, 1, 5, "", 16, kGreen, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameTest, GameOverCountsThirtyOneTicksAndAlwaysPrintsAtSize36) {
  StartGame(1);
  game.FontSize = 16;  // as the credits of an earlier game left it
  game.PlayersOut = 1;
  std::vector<DrawOp> drawn;
  game.screen.recorder = &drawn;
  int ticks = 0;
  try {
    // The throw leaves the loop before ++ticks, so ticks keeps the number of the call that opened
    // the menu; without a throw it would end at 41.
    for (ticks = 1; ticks <= 40; ++ticks)
      game.Caption_Draw();
  } catch (const NoMoreEvents&) {
  }
  EXPECT_EQ(ticks, 31);
  ASSERT_EQ(drawn.size(), 31u);
  for (const DrawOp& op : drawn)
    EXPECT_EQ(op.points, 36);
}

}  // namespace
}  // namespace kurpo::testing
