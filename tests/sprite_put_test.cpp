// Masked drawing, pixel by pixel: the mask's AND then the picture's OR per colour component, the
// pale look of the blue silhouette over the sea, and clipping at every edge of the playfield.
#include <string>
#include <vector>

#include "tests/play_fixture.h"
#include "tests/sheet_builder.h"

namespace kurpo::testing {
namespace {

// Each test starts from a one-player game, swaps a small hand-painted sheet into one of the game's
// pictures, calls Sprite_Put and reads the result back from the game window's image. The sheets
// hold picture and mask side by side or stacked, and the last four arguments of Sprite_Put pick
// the picture's corner, then the mask's. Tests that expect kSea around a sprite rely on the
// playfield a new game leaves behind.
class SpritePutTest : public PlayTest {
 protected:
  void SetUp() override {
    NewGame(1);
    // Attached only after NewGame, so nothing drawn while the game is set up can enter the list
    // and upset the count of one draw.
    game.screen.recorder = &drawn;
  }
  Image& screen() { return platform.WindowImage(WindowId::Game); }

  std::vector<DrawOp> drawn;
};

// One row of the table of masked drawing: a mask pixel, a picture pixel, what lay there before.
struct PixelCase {
  const char* name;
  // The expected result per component is (before & mask) | sprite, so a set mask bit keeps the
  // background and a clear one drops it.
  uint32_t mask;
  uint32_t sprite;
  uint32_t before;
  uint32_t after;
};

// GoogleTest finds this by argument lookup and shows the case's name in failures instead of its
// raw bytes.
void PrintTo(const PixelCase& c, std::ostream* out) {
  *out << c.name;
}

// WithParamInterface adds GetParam without bringing in a second Test base beside the one from
// SpritePutTest.
class MaskedPixelTest : public SpritePutTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(MaskedPixelTest, AndsTheMaskThenOrsThePicture) {
  const PixelCase& c = GetParam();
  Image sheet(64, 32, kBlack);
  PaintBlock(sheet, 0, 0, 32, 32, c.sprite);
  PaintBlock(sheet, 32, 0, 32, 32, c.mask);
  game.Pic_kurpo = Picture{"kurpo", sheet};
  PaintBlock(screen(), 0, 0, 400, 300, c.before);
  game.Sprite_Put(game.Pic_kurpo, 100, 50, 32, 32, 0, 0, 32, 0);
  for (int y = 50; y < 82; ++y) {
    for (int x = 100; x < 132; ++x)
      ASSERT_EQ(screen().at(x, y), c.after) << x << ", " << y;
  }
  // The neighbours just left, right and below must keep the old colour, which catches a block
  // drawn one pixel too wide or too tall.
  EXPECT_EQ(screen().at(99, 50), c.before);
  EXPECT_EQ(screen().at(132, 81), c.before);
  EXPECT_EQ(screen().at(100, 82), c.before);
}

// In the last row red is 0x3C & 0xF0 = 0x30, then | 0x01 = 0x31; green is 0x0C | 0x10 = 0x1C; blue
// is 0x55 | 0x22 = 0x77. Adding instead of OR would pass there, but not in
// BlueMaskOrsBlueWithBlue's neighbours if bits overlapped.
INSTANTIATE_TEST_SUITE_P(
    Table, MaskedPixelTest,
    ::testing::Values(
        PixelCase{"WhiteMaskBlackPictureIsTransparent", kWhite, kBlack, Rgb(12, 34, 56),
                  Rgb(12, 34, 56)},
        PixelCase{"BlackMaskPaintsThePicture", kBlack, Rgb(255, 255, 0), kSea, Rgb(255, 255, 0)},
        PixelCase{"BlackMaskBlackPicturePaintsBlack", kBlack, kBlack, kSea, kBlack},
        PixelCase{"BlueMaskKeepsOnlyTheBackgroundsBlue", kMaskBlue, Rgb(128, 128, 0),
                  Rgb(200, 100, 50), Rgb(128, 128, 50)},
        PixelCase{"BlueMaskOrsBlueWithBlue", kMaskBlue, Rgb(0, 0, 8), Rgb(0, 0, 247),
                  Rgb(0, 0, 255)},
        PixelCase{"ComponentsAreCombinedBitByBit", Rgb(0xF0, 0x0F, 0x55), Rgb(0x01, 0x10, 0x22),
                  Rgb(0x3C, 0x3C, 0xFF), Rgb(0x31, 0x1C, 0x77)}),
    [](const ::testing::TestParamInfo<PixelCase>& info) { return std::string(info.param.name); });

// The hurt fish over the sea: its colours against the blue silhouette and the black one.
TEST_F(SpritePutTest, TheBlueSilhouetteMakesAPaleFishWithABlueOutlineOverTheSea) {
  Image sheet(192, 192, kBlack);
  const uint32_t colours[4] = {Rgb(255, 255, 0), Rgb(128, 128, 0), kWhite, kBlack};
  for (int band = 0; band < 4; ++band)
    PaintBlock(sheet, 96, 96 + band * 8, 32, 8, colours[band]);  // yellow, olive, eye, outline
  PaintBlock(sheet, 96, 128, 32, 32, kBlack);                    // black silhouette
  PaintBlock(sheet, 96, 160, 32, 32, kMaskBlue);                 // blue silhouette
  // These strips must be painted after the full blocks, which would otherwise cover them. White
  // mask over black picture leaves the sea untouched, so screen columns 40 and 41 stay kSea and
  // the fish begins at 42.
  PaintBlock(sheet, 96, 128, 2, 32, kWhite);  // the first two columns lie outside the fish
  PaintBlock(sheet, 96, 160, 2, 32, kWhite);
  PaintBlock(sheet, 96, 96, 2, 32, kBlack);
  game.Pic_kurpo = Picture{"kurpo", sheet};

  // The blue mask clears the sea's red and green but keeps its blue of 247, which is then ORed in:
  // yellow becomes (255, 255, 247) and the black outline (0, 0, 247).
  const uint32_t pale[4] = {Rgb(255, 255, 247), Rgb(128, 128, 247), kWhite, Rgb(0, 0, 247)};
  game.Sprite_Put(game.Pic_kurpo, 40, 60, 32, 32, 96, 96, 96, 160);   // odd hurt tick
  game.Sprite_Put(game.Pic_kurpo, 140, 60, 32, 32, 96, 96, 96, 128);  // even hurt tick
  for (int band = 0; band < 4; ++band) {
    for (int row = 0; row < 8; ++row) {
      const int y = 60 + band * 8 + row;
      EXPECT_EQ(screen().at(40, y), kSea) << "outside the outline";
      EXPECT_EQ(screen().at(41, y), kSea);
      EXPECT_EQ(screen().at(42, y), pale[band]) << "band " << band;
      EXPECT_EQ(screen().at(71, y), pale[band]) << "band " << band;
      EXPECT_EQ(screen().at(140, y), kSea);
      EXPECT_EQ(screen().at(142, y), colours[band]) << "band " << band;
    }
  }
}

TEST_F(SpritePutTest, DrawsOnceOnTheGameWindowThroughThePlatform) {
  Image sheet(320, 192, kBlack);
  game.Pic_enemy = Picture{"enemy", sheet};
  // At y = 301 the sprite lies wholly below the 300-row playfield, yet the call is still recorded,
  // with its position and size unclipped.
  game.Sprite_Put(game.Pic_enemy, -7, 301, 64, 16, 128, 128, 192, 160);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].kind, DrawOp::Kind::Sprite);
  EXPECT_EQ(drawn[0].name, "enemy");
  EXPECT_EQ(drawn[0].v, (std::array<int32_t, 8>{-7, 301, 64, 16, 128, 128, 192, 160}));
}

// Clipping: each picture pixel carries its own coordinates, so a misplaced column shows.
struct ClipCase {
  const char* name;
  int32_t x, y;
};

void PrintTo(const ClipCase& c, std::ostream* out) {
  *out << c.name;
}

class ClipTest : public SpritePutTest, public ::testing::WithParamInterface<ClipCase> {};

// Steps of 8 keep each column and row distinct, and the largest value, 31 * 8 + 1 = 249, still
// fits a byte.
constexpr uint32_t Coded(int col, int row) {
  return Rgb(uint8_t(col * 8 + 1), uint8_t(row * 8 + 1), 0x42);
}

TEST_P(ClipTest, DrawsThePartInsideThePlayfieldAndDropsTheRest) {
  const ClipCase& c = GetParam();
  // The right half stays black and serves as the mask, so every picture pixel is opaque.
  Image sheet(64, 32, kBlack);
  for (int row = 0; row < 32; ++row) {
    for (int col = 0; col < 32; ++col)
      sheet.at(col, row) = Coded(col, row);
  }
  game.Pic_enemy = Picture{"enemy", sheet};
  game.Sprite_Put(game.Pic_enemy, c.x, c.y, 32, 32, 0, 0, 32, 0);
  // The whole playfield is scanned, so a clipped part that wrapped round to another edge would
  // show. With x = -20, screen column 0 must hold picture column 20, whose red is 161.
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) {
      const bool inside = x >= c.x && x < c.x + 32 && y >= c.y && y < c.y + 32;
      const uint32_t expected = inside ? Coded(x - c.x, y - c.y) : kSea;
      ASSERT_EQ(screen().at(x, y), expected) << x << ", " << y;
    }
  }
}

// Offsets sit on both sides of each limit: at -31 one column is left and at -32 none, at 399 one
// and at 400 none.
INSTANTIATE_TEST_SUITE_P(
    Edges, ClipTest,
    ::testing::Values(ClipCase{"Inside", 100, 100},
                      ClipCase{"LeftShowsTheRightTwelveColumns", -20, 100},
                      ClipCase{"LeftOneColumn", -31, 100}, ClipCase{"LeftGone", -32, 100},
                      ClipCase{"RightTenColumns", 390, 100}, ClipCase{"RightOneColumn", 399, 100},
                      ClipCase{"RightGone", 400, 100}, ClipCase{"FarRightGone", 5000, 100},
                      ClipCase{"TopTwelveRows", 100, -20}, ClipCase{"TopGone", 100, -32},
                      ClipCase{"BottomTenRows", 100, 290}, ClipCase{"BottomGone", 100, 300},
                      ClipCase{"TopLeftCorner", -10, -10}, ClipCase{"BottomRightCorner", 380, 280},
                      ClipCase{"FarAboveLeft", -5000, -5000}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kurpo::testing
