// One frame: the order of every drawing call in a busy world, what covers what on the screen, the
// HUD, the chain's tail and its bubbles, and a chain whose tail index is not one.
#include <string>
#include <vector>

#include "draw/sprites.h"
#include "tests/play_fixture.h"
#include "tests/sheet_builder.h"

namespace kurpo::testing {
namespace {

// Builders for the expected calls. A box carries its two corners, a sprite its place, size,
// picture corner and mask corner, in the order the recorder is expected to store them.
DrawOp Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) {
  return DrawOp{DrawOp::Kind::Box, {}, {x1, y1, x2, y2}, 0, bgr};
}

DrawOp Sprite(const char* sheet, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcX,
              int32_t srcY, int32_t maskX, int32_t maskY) {
  return DrawOp{DrawOp::Kind::Sprite, sheet, {x, y, w, h, srcX, srcY, maskX, maskY}, 0, 0};
}

// The bubble picture has one fixed size, so larger things need several of them.
DrawOp Bubble(int32_t x, int32_t y) {
  return Sprite("enemy", x, y, 32, 32, 192, 0, 224, 0);
}

DrawOp LifeIcon(int32_t x) {
  return Sprite("enemy", x, 0, 16, 16, 224, 32, 240, 32);
}

// Frames are compared as text, so that a failed comparison shows readable lines and where the two
// lists differ. Whatever is left out of the text is not compared; a box's name is one such thing.
std::string Describe(const DrawOp& op) {
  std::string text = op.kind == DrawOp::Kind::Box      ? "box"
                     : op.kind == DrawOp::Kind::Sprite ? "sprite " + op.name
                                                       : "text " + op.name;
  for (int32_t v : op.v) {
    text += ' ';
    text += std::to_string(v);
  }
  text += " colour ";
  text += std::to_string(op.colour);
  return text;
}

std::vector<std::string> Describe(const std::vector<DrawOp>& ops) {
  std::vector<std::string> lines;
  lines.reserve(ops.size());
  for (const DrawOp& op : ops)
    lines.push_back(Describe(op));
  return lines;
}

// Blue is in the high byte and red in the low one, so the shield's 0x0000FF is red, the same
// colour the pixel tests below write as Rgb(255, 0, 0).
constexpr uint32_t kSeaBgr = 0xF77D00;
constexpr uint32_t kShieldBgr = 0x0000FF;

class ScreenDrawTest : public PlayTest {
 protected:
  // The look of both fish is set by hand, because these tests draw without moving a fish first,
  // and moving is what sets size and picture. Column 96 with row 0 is frame 0 facing right.
  void SetUp() override {
    NewGame(2);
    for (int16_t p = 0; p <= 1; ++p) {
      PlayerRec& fish = game.Players[p];
      fish.W = 32;
      fish.H = 32;
      fish.SrcX = 96;
      fish.MaskX = 96;
      fish.SrcY = 0;
      fish.MaskY = 32;
    }
  }

  std::vector<DrawOp> DrawFrame() {
    std::vector<DrawOp> drawn;
    game.screen.recorder = &drawn;
    game.Screen_Draw();
    // The recorder points at a local vector, so it has to be taken off before the function
    // returns.
    game.screen.recorder = nullptr;
    return drawn;
  }

  // aux is the index of the chain's tail in Tails. It is stored unchecked, so tests can pass one
  // that lies outside the table.
  void PlaceChain(int16_t e, int16_t aux, int32_t x, int32_t y) {
    EnemyRec& chain = PlaceEnemy(e, Chain, 2, x, y, 4);
    chain.Aux = aux;
    chain.SrcX = 0;
    chain.SrcY = 64;
    chain.MaskX = 64;
    chain.MaskY = 64;
  }

  void PlaceTail(int16_t t, int32_t x, int32_t y) {
    TailRec& tail = game.Tails[t];
    tail.InUse = 1;
    // All six segments are filled although a frame shows only the first three, so drawing too many
    // would add calls and fail the comparison. They are 20 pixels apart but 32 wide, so neighbours
    // overlap by 12.
    for (int16_t j = 0; j <= 5; ++j) {
      tail.SegState[j] = 1;
      tail.SegX[j] = x + 20 * j;
      tail.SegY[j] = y;
    }
    tail.SrcX = 128;
    tail.SrcY = 64;
    tail.MaskX = 160;
    tail.MaskY = 64;
    tail.W = 32;
    tail.H = 32;
  }

  Image& screen() { return platform.WindowImage(WindowId::Game); }
};

// --- The order of drawing ------------------------------------------------------------------------

TEST_F(ScreenDrawTest, ABusyFrameIsDrawnBackToFrontInItsFixedOrder) {
  // Foam: two of the three used slots, and a stray one beyond them, which is drawn all the same.
  game.Foams[0] = FoamRec{2, 10, 250, 0, 128, 32, 128};
  // Slot 1 is left free between two used ones: drawing must skip it and go on, not stop there.
  game.Foams[2] = FoamRec{2, 300, 20, 64, 128, 96, 128};
  game.Foams[7] = FoamRec{1, -5, -6, 1, 2, 3, 4};

  // Enemies, in slot order: a free slot is skipped, every other state is drawn.
  PlaceChain(0, 3, 150, 100);
  PlaceTail(3, 90, 110);
  game.Tails[3].SegState[1] = Trapped;
  game.Tails[3].SegState[3] = Trapped;  // beyond the three segments a chain shows
  // A free slot with a place of its own: if it were drawn, a sprite at 1, 1 would turn up in the
  // list.
  PlaceEnemy(1, Faller, Free, 1, 1);
  // At 64 x 64 the trapped boss takes four bubbles, at offsets 0 and 32 on both axes: 250 and 282
  // across, 150 and 182 down.
  EnemyRec& boss = PlaceEnemy(2, Boss, Trapped, 250, 150, 0, 64, 64);
  boss.SrcX = 128;
  boss.SrcY = 128;
  boss.MaskX = 192;
  boss.MaskY = 128;
  EnemyRec& kicked = PlaceEnemy(3, Dasher, Kicked, 60, 280);
  kicked.SrcX = 0;
  kicked.SrcY = 96;
  kicked.MaskX = 128;
  kicked.MaskY = 96;
  EnemyRec& trapped = PlaceEnemy(4, Faller, Trapped, 20, 40, 0);
  trapped.SrcX = 0;
  trapped.SrcY = 32;
  trapped.MaskX = 64;
  trapped.MaskY = 32;
  // Spawn with HP -1 is drawn like other used states; neither the state nor the HP hides it.
  EnemyRec& placed = PlaceEnemy(5, Pillar, Spawn, 330, 0, -1, 32, 192);
  placed.SrcX = 256;
  placed.SrcY = 0;
  placed.MaskX = 288;
  placed.MaskY = 0;

  // Two fish with their bubbles; the second fish's slot 12 is no one's and never drawn.
  game.Players[0].X = 0;
  game.Players[0].Y = 0;
  game.Players[0].Lives = 2;
  game.Players[0].Shield = 3;
  game.Players[1].X = 200;
  game.Players[1].Y = 120;
  game.Players[1].SrcY = 96;
  game.Players[1].MaskY = 160;
  game.Players[1].Lives = 0;
  game.Players[1].Shield = 0;
  game.Shots[1] = ShotRec{1, 30, 9, 1, 70, 10};
  // This bubble lies partly left of the window and wholly below it, yet its call is expected all
  // the same: the frame code passes places on as they are and leaves clipping to the painting.
  game.Shots[5] = ShotRec{1, 30, 9, -1, -30, 310};
  game.Shots[6] = ShotRec{1, 30, 1, 1, 180, 130};
  game.Shots[12] = ShotRec{1, 30, 1, 1, 5, 5};

  // Order matters as much as content: sea, foam, enemies by slot, then for each player the fish
  // and its bubbles, and the HUD on top. A shield point is 20 pixels, so Shield 3 gives a bar from
  // 0 to 60. Player 1's HUD starts at 200.
  const std::vector<DrawOp> expected = {
      Box(0, 0, 400, 300, kSeaBgr),
      Sprite("enemy", 10, 250, 32, 32, 0, 128, 32, 128),
      Sprite("enemy", 300, 20, 32, 32, 64, 128, 96, 128),
      Sprite("enemy", -5, -6, 32, 32, 1, 2, 3, 4),
      // The chain: its three segments, each with its bubble when marked, then its head.
      Sprite("enemy", 90, 110, 32, 32, 128, 64, 160, 64),
      Sprite("enemy", 110, 110, 32, 32, 128, 64, 160, 64),
      Bubble(110, 110),
      Sprite("enemy", 130, 110, 32, 32, 128, 64, 160, 64),
      Sprite("enemy", 150, 100, 32, 32, 0, 64, 64, 64),
      // The trapped boss under four bubbles.
      Sprite("enemy", 250, 150, 64, 64, 128, 128, 192, 128),
      Bubble(250, 150),
      Bubble(282, 150),
      Bubble(250, 182),
      Bubble(282, 182),
      // Kicked: no bubble. Trapped: one.
      Sprite("enemy", 60, 280, 32, 32, 0, 96, 128, 96),
      Sprite("enemy", 20, 40, 32, 32, 0, 32, 64, 32),
      Bubble(20, 40),
      Sprite("enemy", 330, 0, 32, 192, 256, 0, 288, 0),
      // Each fish, then its bubbles.
      Sprite("kurpo", 0, 0, 32, 32, 96, 0, 96, 32),
      Bubble(70, 10),
      Bubble(-30, 310),
      Sprite("kurpo", 200, 120, 32, 32, 96, 96, 96, 160),
      Bubble(180, 130),
      // The HUD: spare fish, then the shield bar; no spare fish and no shield give no icon and a
      // bar of no width.
      LifeIcon(0),
      LifeIcon(16),
      Box(0, 16, 60, 32, kShieldBgr),
      Box(200, 16, 200, 32, kShieldBgr),
  };
  EXPECT_EQ(Describe(DrawFrame()), Describe(expected));
}

// The bubbles are drawn apart from the fish's state, so those launched before the player went out
// stay visible. Player 1's bar runs from 200 to 200 + 4 * 20 = 280.
TEST_F(ScreenDrawTest, APlayerWhoIsOutHasNoFishAndNoHudButItsBubblesAreDrawn) {
  game.Players[0].State = Out;
  game.Players[0].Lives = -1;
  game.Players[1].Lives = 1;
  game.Players[1].Shield = 4;
  game.Shots[0] = ShotRec{1, 30, 3, 1, 40, 50};
  const std::vector<DrawOp> expected = {
      Box(0, 0, 400, 300, kSeaBgr),
      Bubble(40, 50),
      Sprite("kurpo", 50, 200, 32, 32, 96, 0, 96, 32),
      LifeIcon(200),
      Box(200, 16, 280, 32, kShieldBgr),
  };
  EXPECT_EQ(Describe(DrawFrame()), Describe(expected));
}

TEST_F(ScreenDrawTest, AOnePlayerGameNeverDrawsTheSecondFish) {
  game.Player = 1;
  game.Players[0].Lives = -1;  // sinking its last fish: the loop up to -2 draws no icon
  game.Players[0].Shield = 0;
  // Slot 7 belongs to player 1, who does not exist in a one player game, so even this active
  // bubble must not appear.
  game.Shots[7] = ShotRec{1, 30, 3, 1, 40, 50};
  const std::vector<DrawOp> expected = {
      Box(0, 0, 400, 300, kSeaBgr),
      Sprite("kurpo", 50, 200, 32, 32, 96, 0, 96, 32),
      Box(0, 16, 0, 32, kShieldBgr),
  };
  EXPECT_EQ(Describe(DrawFrame()), Describe(expected));
}

TEST_F(ScreenDrawTest, TheCaptionsComeLastOverTheFinishedFrame) {
  game.Player = 1;
  // The caption depends on as many players being out as are playing, here one of one.
  game.PlayersOut = 1;
  game.Players[0].State = Out;
  const std::vector<DrawOp> drawn = DrawFrame();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].kind, DrawOp::Kind::Box);
  EXPECT_EQ(drawn[1].kind, DrawOp::Kind::Text);
  EXPECT_EQ(drawn[1].name, "GAME OVER");
  // Drawing the caption also counts it: EndCount goes from 0 to 1. Drawing a frame therefore
  // changes the game, and drawing one twice would bring the end nearer.
  EXPECT_EQ(game.EndCount, 1);
}

// --- A chain's tail index ----------------------------------------------------------------------

struct AuxCase {
  const char* name;
  int16_t aux;
  // Whether a tail should be drawn for this index.
  bool tail;
};

void PrintTo(const AuxCase& c, std::ostream* out) {
  *out << c.name;
}

// Takes its world and helpers from ScreenDrawTest and only adds the parameter.
class ChainAuxTest : public ScreenDrawTest, public ::testing::WithParamInterface<AuxCase> {};

TEST_P(ChainAuxTest, OnlyATailIndexInsideTheTableDrawsATail) {
  const AuxCase& c = GetParam();
  game.Player = 1;
  game.Players[0].State = Out;
  // All eleven tails are filled, each at its own X, so a read through a wrong but valid index
  // would show a sprite in the wrong place. Index 10 should give segments at 100, 120 and 140.
  for (int16_t t = 0; t <= 10; ++t)
    PlaceTail(t, 10 * t, 100);
  PlaceChain(6, c.aux, 150, 60);
  // A trapped head makes sure that a bad index leaves out the tail alone: the head and its bubble
  // must still follow.
  game.Enemies[6].State = Trapped;
  std::vector<DrawOp> expected = {Box(0, 0, 400, 300, kSeaBgr)};
  if (c.tail) {
    for (int32_t j = 0; j <= 2; ++j)
      expected.push_back(Sprite("enemy", 10 * c.aux + 20 * j, 100, 32, 32, 128, 64, 160, 64));
  }
  expected.push_back(Sprite("enemy", 150, 60, 32, 32, 0, 64, 64, 64));
  expected.push_back(Bubble(150, 60));
  EXPECT_EQ(Describe(DrawFrame()), Describe(expected));
}

// Both ends of the table, the first index past each end, and the limits of int16_t.
INSTANTIATE_TEST_SUITE_P(
    Aux, ChainAuxTest,
    ::testing::Values(AuxCase{"First", 0, true}, AuxCase{"Last", 10, true},
                      AuxCase{"JustPastTheEnd", 11, false}, AuxCase{"Negative", -1, false},
                      AuxCase{"FarOut", 32767, false}, AuxCase{"FarNegative", -32768, false}),
    [](const ::testing::TestParamInfo<AuxCase>& info) { return std::string(info.param.name); });

// --- What covers what, on the screen -------------------------------------------------------------

// A synthetic enemy sheet: single-colour pictures with opaque masks, and a bubble whose ring is
// its one-pixel border.
class ScreenPixelTest : public ScreenDrawTest {
 protected:
  static constexpr uint32_t kRed = Rgb(255, 0, 0);
  static constexpr uint32_t kGreen = Rgb(0, 255, 0);
  static constexpr uint32_t kCyan = Rgb(0, 255, 255);
  static constexpr uint32_t kPurple = Rgb(128, 0, 128);
  static constexpr uint32_t kMaroon = Rgb(128, 0, 0);
  static constexpr uint32_t kGrey = Rgb(128, 128, 128);
  static constexpr uint32_t kYellow = Rgb(255, 255, 0);
  static constexpr uint32_t kShield = Rgb(255, 0, 0);

  void SetUp() override {
    // Must come first: it creates the window and starts the game. The pictures and the one player
    // setting below then replace what it set up.
    ScreenDrawTest::SetUp();
    Image enemy(320, 192, kBlack);
    PaintOpaque(enemy, 0, 0, 64, 0, 32, 32, kRed);
    PaintOpaque(enemy, 32, 0, 96, 0, 32, 32, kGreen);
    // A white mask pixel keeps what is already on the screen and a black one lets the picture
    // through. The white block makes the bubble see-through, and the loop then cuts the ring into
    // the mask and paints it white in the picture.
    PaintBlock(enemy, 224, 0, 32, 32, kWhite);  // bubble: white inside and outside the ring
    for (int i = 0; i < 32; ++i) {
      for (const auto& [x, y] :
           {std::pair{i, 0}, std::pair{i, 31}, std::pair{0, i}, std::pair{31, i}}) {
        enemy.at(192 + x, y) = kWhite;
        enemy.at(224 + x, y) = kBlack;
      }
    }
    PaintOpaque(enemy, sheet::kLifeIcon.srcX, sheet::kLifeIcon.srcY, sheet::kLifeIcon.maskX,
                sheet::kLifeIcon.maskY, 16, 16, kCyan);
    PaintOpaque(enemy, 128, 64, 160, 64, 32, 32, kPurple);
    PaintOpaque(enemy, 128, 128, 192, 128, 64, 64, kMaroon);
    PaintOpaque(enemy, 0, 128, 32, 128, 32, 32, kGrey);
    game.Pic_enemy = Picture{"enemy", enemy};
    Image kurpo(192, 192, kBlack);
    PaintOpaque(kurpo, 96, 0, 96, 32, 32, 32, kYellow);
    game.Pic_kurpo = Picture{"kurpo", kurpo};
    game.Player = 1;
    // Out of the way at the lower right, so the fish covers nothing unless a test moves it.
    game.Players[0].X = 300;
    game.Players[0].Y = 250;
  }

  void SetLook(EnemyRec& enemy, int32_t srcX, int32_t srcY, int32_t maskX, int32_t maskY) {
    enemy.SrcX = srcX;
    enemy.SrcY = srcY;
    enemy.MaskX = maskX;
    enemy.MaskY = maskY;
  }
};

// The sprites are 32 wide and start 10 pixels apart, so each one leaves a strip of the one below
// uncovered. Probing row 110 across the strips reads the whole stacking order: foam from 100,
// enemies from 110 and 120, the fish from 130, the bubble from 140.
TEST_F(ScreenPixelTest, LaterDrawingCoversEarlier) {
  game.Foams[0] = FoamRec{2, 100, 100, 0, 128, 32, 128};
  EnemyRec& low = PlaceEnemy(1, Faller, 2, 110, 100);
  SetLook(low, 0, 0, 64, 0);
  EnemyRec& high = PlaceEnemy(3, Faller, 2, 120, 100);
  SetLook(high, 32, 0, 96, 0);
  game.Players[0].X = 130;
  game.Players[0].Y = 100;
  game.Shots[0] = ShotRec{1, 30, 0, 1, 140, 100};
  DrawFrame();
  EXPECT_EQ(screen().at(105, 110), kGrey) << "foam behind every enemy";
  EXPECT_EQ(screen().at(115, 110), kRed);
  EXPECT_EQ(screen().at(125, 110), kGreen) << "the higher slot covers the lower";
  EXPECT_EQ(screen().at(135, 110), kYellow) << "enemies lie behind the fish";
  EXPECT_EQ(screen().at(150, 110), kYellow) << "the inside of a bubble shows what is behind";
  EXPECT_EQ(screen().at(140, 110), kWhite) << "the bubble's ring covers the fish";
  EXPECT_EQ(screen().at(99, 110), kSea);
}

// The fish fills 0 to 31 on both axes, so whatever is not yellow there was drawn after it. The
// icon takes 0 to 15 and the bar the rows 16 to 31, up to column 19.
TEST_F(ScreenPixelTest, TheHudCoversAFishAtTheTopLeft) {
  game.Players[0].X = 0;
  game.Players[0].Y = 0;
  game.Players[0].Lives = 1;
  game.Players[0].Shield = 1;
  DrawFrame();
  EXPECT_EQ(screen().at(0, 0), kCyan);
  EXPECT_EQ(screen().at(15, 15), kCyan);
  EXPECT_EQ(screen().at(16, 0), kYellow) << "one spare fish: one icon";
  EXPECT_EQ(screen().at(0, 16), kShield);
  EXPECT_EQ(screen().at(19, 31), kShield);
  EXPECT_EQ(screen().at(20, 16), kYellow) << "one point of shield is 20 pixels";
  EXPECT_EQ(screen().at(31, 31), kYellow);
  EXPECT_EQ(screen().at(5, 32), kSea);
}

TEST_F(ScreenPixelTest, AZeroShieldDrawsNoBar) {
  game.Players[0].X = 0;
  // The fish covers rows 10 to 41, which takes in the bar's rows 16 to 31. A bar only one pixel
  // wide would show in column 0.
  game.Players[0].Y = 10;
  game.Players[0].Shield = 0;
  game.Players[0].Lives = 0;
  DrawFrame();
  for (int y = 10; y < 42; ++y)
    EXPECT_EQ(screen().at(0, y), kYellow) << "row " << y;
  EXPECT_EQ(screen().at(0, 5), kSea) << "no spare fish: no icon";
}

TEST_F(ScreenPixelTest, FourBubblesCoverATrappedBoss) {
  EnemyRec& boss = PlaceEnemy(8, Boss, Trapped, 100, 100, 0, 64, 64);
  SetLook(boss, 128, 128, 192, 128);
  DrawFrame();
  // The outer columns of two bubbles side by side: 0 and 31 belong to the left one, 32 and 63 to
  // the right one. Row 120 crosses the upper pair, and column 120 the left pair.
  for (int32_t corner : {0, 31, 32, 63}) {
    EXPECT_EQ(screen().at(100 + corner, 120), kWhite) << "ring column " << corner;
    EXPECT_EQ(screen().at(120, 100 + corner), kWhite) << "ring row " << corner;
  }
  // Along the diagonal these fall inside the upper left and lower right bubbles, where the boss
  // must show through.
  for (int32_t inside : {1, 16, 30, 33, 48, 62}) {
    EXPECT_EQ(screen().at(100 + inside, 100 + inside), kMaroon) << "inside " << inside;
  }
  EXPECT_EQ(screen().at(164, 120), kSea);
}

TEST_F(ScreenPixelTest, AMarkedTailSegmentCarriesABubbleAndTheHeadLiesOverTheTail) {
  PlaceChain(2, 5, 110, 50);
  // The chain's usual picture is not painted on this sheet, so the head borrows the red one.
  SetLook(game.Enemies[2], 0, 0, 64, 0);  // a red head
  PlaceTail(5, 50, 50);                   // segments at x 50, 70, 90
  game.Tails[5].SegState[1] = Trapped;
  DrawFrame();
  EXPECT_EQ(screen().at(50, 50), kPurple) << "segment 0: no bubble";
  EXPECT_EQ(screen().at(69, 50), kPurple);
  EXPECT_EQ(screen().at(70, 50), kWhite) << "segment 1 under its bubble's ring";
  EXPECT_EQ(screen().at(75, 60), kPurple) << "and visible inside it";
  // Each bubble is drawn straight after its own segment, not after the whole tail. Segment 2
  // starts at 90 and so hides the right part of the bubble that covers 70 to 101, the ring's
  // column 101 included.
  EXPECT_EQ(screen().at(90, 60), kPurple) << "segment 2 covers segment 1's bubble";
  EXPECT_EQ(screen().at(75, 81), kWhite) << "the ring's bottom row";
  EXPECT_EQ(screen().at(101, 50), kPurple) << "even the ring's right column";
  // Segment 2 reaches column 121, so the head at 110 shows red here only because it is drawn after
  // the tail.
  EXPECT_EQ(screen().at(110, 60), kRed) << "the head is drawn last";
}

}  // namespace
}  // namespace kurpo::testing
