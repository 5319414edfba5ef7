// The built-in pictures: sizes, palette, and the sprite/mask pairs the game draws by coordinates.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "draw/raster/image.h"
#include "draw/raster/xpm.h"

namespace kurpo {
namespace {

// Decodes the embedded XPM pictures and checks their pixels directly, without drawing anything.
// The two sprite sheets are decoded once each and shared by the tests through cached references,
// while the title and the icon are decoded where they are needed. Tables of cell coordinates feed
// one parameterised test that compares each sprite with its mask. The remaining tests compare
// cells of a sheet with each other, so a cell that moves in a sheet must move in these tables too.
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlue = 0x0000FF;

// The function-local static decodes the sheet on the first call only. Callers may keep the
// reference, since the image lives until the program ends.
const Image& Enemy() {
  static const Image image = DecodeXpmImage(assets::EnemySheet());
  return image;
}
const Image& Kurpo() {
  static const Image image = DecodeXpmImage(assets::KurpoSheet());
  return image;
}

// Lets a table row name its sheet without holding an image; the lookup through Of happens only
// when a test body runs.
enum class Sheet { kEnemy, kKurpo };

const Image& Of(Sheet sheet) {
  return sheet == Sheet::kEnemy ? Enemy() : Kurpo();
}

// --- Sizes and palette -----------------------------------------------------------------------

TEST(ArtPictures, DecodeAtTheirSizes) {
  struct Case {
    const char* name;
    XpmLines xpm;
    int w, h;
  };
  const Case cases[] = {
      {"enemy", assets::EnemySheet(), 320, 192},
      {"kurpo", assets::KurpoSheet(), 192, 192},
      {"title", assets::TitlePicture(), 256, 240},
      {"icon", assets::WindowIcon(), 32, 32},
  };
  // EXPECT rather than ASSERT lets one wrong size be reported without hiding the other pictures;
  // the name in the message tells which one failed.
  for (const Case& c : cases) {
    const Image image = DecodeXpmImage(c.xpm);
    EXPECT_EQ(image.width, c.w) << c.name;
    EXPECT_EQ(image.height, c.h) << c.name;
  }
}

TEST(ArtPictures, SheetsUseOnlyTheSixteenColours) {
  const std::set<uint32_t> palette = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                      0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                      0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  for (const Image* image : {&Enemy(), &Kurpo()}) {
    // Without this check an empty image would pass, because the loop below would find no stray
    // colour in it.
    ASSERT_FALSE(image->pixels.empty());
    // A set keeps each stray colour once, so a sheet gives a single failure with a count instead
    // of one per pixel. The count prints in decimal because std::hex comes after it, and the
    // example shown is the lowest stray value.
    std::set<uint32_t> stray;
    for (uint32_t p : image->pixels)
      if (!palette.contains(p)) stray.insert(p);
    EXPECT_TRUE(stray.empty()) << image->width << "-wide sheet has " << stray.size()
                               << " colours off the palette, e.g. 0x" << std::hex
                               << (stray.empty() ? 0 : *stray.begin());
  }
}

TEST(ArtPictures, UnusedEnemyBlocksStayBlack) {
  const Image& sheet = Enemy();
  ASSERT_EQ(sheet.width, 320);
  // Two 16 x 16 blocks side by side, covering x 224 to 255 and y 48 to 63, directly below the
  // LifeIcon sprite and its mask.
  for (int x0 : {224, 240})
    for (int y = 48; y < 64; ++y)
      for (int x = x0; x < x0 + 16; ++x)
        EXPECT_EQ(sheet.at(x, y), kBlack) << x << "," << y;
}

// The menu lines are printed in white, red and blue over the lower part of the title picture;
// none of those colours may be close to the picture there.
TEST(ArtPictures, TitleMenuAreaContrastsWithTheLineColours) {
  const Image title = DecodeXpmImage(assets::TitlePicture());
  ASSERT_EQ(title.width, 256);
  // Sums the absolute differences of the red, green and blue channels, from 0 to 765. The channels
  // become int before subtracting, as an unsigned difference would wrap below zero. For example,
  // 0xC0C0C0 against white gives 3 x 63 = 189, which is under the limit of 200 and would fail.
  auto distance = [](uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {16, 8, 0})
      d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return d;
  };
  // Both bounds are inclusive, so the area is 110 x 62 pixels. ASSERT stops at the first pixel too
  // close to an ink.
  for (int y = 168; y <= 229; ++y)
    for (int x = 76; x <= 185; ++x)
      for (uint32_t ink : {kWhite, 0xFF0000u, kBlue})
        ASSERT_GE(distance(title.at(x, y), ink), 200)
            << x << "," << y << " ink " << std::hex << ink;
}

// --- Sprite and mask pairs ----------------------------------------------------------------------

enum class MaskKind {
  kSilhouette,  // black under the sprite, white elsewhere
  kInverse,     // black exactly where the sprite is drawn (bubble, foam)
  kBlue,        // the hurt fish: blue instead of black
};

// One sprite cell at (sx, sy) and its mask cell at (mx, my), both w x h pixels on the same sheet.
// Rows that leave out the kind get a silhouette mask.
struct Pair {
  std::string name;
  Sheet sheet;
  int sx, sy, mx, my, w, h;
  MaskKind kind = MaskKind::kSilhouette;
};

// GoogleTest prints a parameter through this operator, so failures show the pair's name.
std::ostream& operator<<(std::ostream& out, const Pair& p) {
  return out << p.name;
}

// Becomes the suffix of the test's name, so names must be unique within a suite and hold only
// letters, digits and underscores.
std::string PairName(const testing::TestParamInfo<Pair>& info) {
  return info.param.name;
}

class ArtMaskTest : public testing::TestWithParam<Pair> {};

TEST_P(ArtMaskTest, FollowsTheMaskConvention) {
  const Pair& p = GetParam();
  const Image& sheet = Of(p.sheet);
  ASSERT_FALSE(sheet.pixels.empty());
  // Only the hurt fish has blue as its covering colour; the other two kinds share black and differ
  // in the stricter check further down.
  const uint32_t opaque = p.kind == MaskKind::kBlue ? kBlue : kBlack;
  int covered = 0;
  int coloured = 0;
  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) {
      const uint32_t mask = sheet.at(p.mx + x, p.my + y);
      const uint32_t sprite = sheet.at(p.sx + x, p.sy + y);
      ASSERT_TRUE(mask == opaque || mask == kWhite)
          << "mask pixel " << x << "," << y << " is 0x" << std::hex << mask;
      // Where the mask is white the sprite must be black. The reverse is not required here: a
      // silhouette may cover black pixels that belong to the sprite itself, such as a dark
      // outline.
      if (mask == kWhite) {
        ASSERT_EQ(sprite, kBlack) << "sprite shows through a white mask at " << x << "," << y;
      } else {
        ++covered;
      }
      if (sprite != kBlack) ++coloured;
      // For this kind the match must hold both ways, so a black sprite pixel under a black mask
      // pixel fails too.
      if (p.kind == MaskKind::kInverse) {
        ASSERT_EQ(mask == kBlack, sprite != kBlack) << "not the inverse at " << x << "," << y;
      }
    }
  }
  // These three catch cells that would satisfy the loop trivially: an all-white mask over a black
  // cell, a sprite with no colour, and a solid mask with no white left.
  EXPECT_GT(covered, 0) << "the mask hides nothing";
  EXPECT_GT(coloured, 0) << "the sprite is empty";
  EXPECT_LT(covered, p.w * p.h) << "the mask covers the whole cell";
}

// Several sprites may share one mask: both Faller cells use the one at (64, 32), and the three
// caps in that row use (192, 32). Pillar is a single cell as tall as the sheet.
INSTANTIATE_TEST_SUITE_P(
    ArtEnemy, ArtMaskTest,
    testing::Values(Pair{"PulserSpread", Sheet::kEnemy, 0, 0, 64, 0, 32, 32},
                    Pair{"PulserContracted", Sheet::kEnemy, 32, 0, 96, 0, 32, 32},
                    Pair{"LifeCap", Sheet::kEnemy, 128, 0, 160, 0, 32, 32},
                    Pair{"Bubble", Sheet::kEnemy, 192, 0, 224, 0, 32, 32, MaskKind::kInverse},
                    Pair{"FallerOpen", Sheet::kEnemy, 0, 32, 64, 32, 32, 32},
                    Pair{"FallerShut", Sheet::kEnemy, 32, 32, 64, 32, 32, 32},
                    Pair{"SpreadCap", Sheet::kEnemy, 96, 32, 192, 32, 32, 32},
                    Pair{"ReachCap", Sheet::kEnemy, 128, 32, 192, 32, 32, 32},
                    Pair{"HoldCap", Sheet::kEnemy, 160, 32, 192, 32, 32, 32},
                    Pair{"LifeIcon", Sheet::kEnemy, 224, 32, 240, 32, 16, 16},
                    Pair{"ChainHeadLeft", Sheet::kEnemy, 0, 64, 64, 64, 32, 32},
                    Pair{"ChainHeadRight", Sheet::kEnemy, 32, 64, 96, 64, 32, 32},
                    Pair{"ChainSegment", Sheet::kEnemy, 128, 64, 160, 64, 32, 32},
                    Pair{"Hook", Sheet::kEnemy, 192, 64, 224, 64, 32, 32},
                    Pair{"DasherLeft0", Sheet::kEnemy, 0, 96, 128, 96, 32, 32},
                    Pair{"DasherLeft1", Sheet::kEnemy, 32, 96, 160, 96, 32, 32},
                    Pair{"DasherRight0", Sheet::kEnemy, 64, 96, 192, 96, 32, 32},
                    Pair{"DasherRight1", Sheet::kEnemy, 96, 96, 224, 96, 32, 32},
                    Pair{"FoamDense", Sheet::kEnemy, 0, 128, 32, 128, 32, 32, MaskKind::kInverse},
                    Pair{"FoamSparse", Sheet::kEnemy, 64, 128, 96, 128, 32, 32, MaskKind::kInverse},
                    Pair{"Boss", Sheet::kEnemy, 128, 128, 192, 128, 64, 64},
                    Pair{"LurkerSecond", Sheet::kEnemy, 0, 160, 64, 160, 32, 32},
                    Pair{"LurkerFirst", Sheet::kEnemy, 32, 160, 96, 160, 32, 32},
                    Pair{"Pillar", Sheet::kEnemy, 256, 0, 288, 0, 32, 192}),
    PairName);

// Builds 24 pairs, four rows of six 32-pixel columns, with the mask always in the sprite's own
// column. Row "Blow" with column 4 gives "BlowRight1", its sprite at (128, 96) and its mask at
// (128, 128).
std::vector<Pair> FishPairs() {
  std::vector<Pair> pairs;
  const char* const columns[] = {"Left0", "Left1", "Left2", "Right0", "Right1", "Right2"};
  struct Row {
    const char* name;
    int sprite, mask;
    MaskKind kind;
  };
  // The numbers are the y of the sprite row and of the mask row. Swim and Blink share the mask row
  // at 32, while Blow and Hurt share the sprite row at 96 and differ in the mask.
  const Row rows[] = {{"Swim", 0, 32, MaskKind::kSilhouette},
                      {"Blink", 64, 32, MaskKind::kSilhouette},
                      {"Blow", 96, 128, MaskKind::kSilhouette},
                      {"Hurt", 96, 160, MaskKind::kBlue}};
  for (const Row& row : rows) {
    for (int col = 0; col < 6; ++col) {
      pairs.push_back(Pair{std::string(row.name) + columns[col], Sheet::kKurpo, 32 * col,
                           row.sprite, 32 * col, row.mask, 32, 32, row.kind});
    }
  }
  return pairs;
}

INSTANTIATE_TEST_SUITE_P(ArtKurpo, ArtMaskTest, testing::ValuesIn(FishPairs()), PairName);

// --- Mirrors, silhouettes, frames --------------------------------------------------------------

bool IsMirror(const Image& sheet, int ax, int ay, int bx, int by, int w, int h) {
  // Column x of the first cell is matched with column w - 1 - x of the second. With cells at 0 and
  // 32 and a width of 32, column 0 meets column 63 and column 31 meets column 32.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (sheet.at(ax + x, ay + y) != sheet.at(bx + w - 1 - x, by + y)) return false;
  return true;
}

bool Same(const Image& sheet, int ax, int ay, int bx, int by, int w, int h) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (sheet.at(ax + x, ay + y) != sheet.at(bx + x, by + y)) return false;
  return true;
}

TEST(ArtSheets, MirroredCellsAreExactMirrors) {
  struct Case {
    Sheet sheet;
    int ax, ay, bx, by;
  };
  std::vector<Case> cases = {
      {Sheet::kEnemy, 0, 64, 32, 64},    {Sheet::kEnemy, 64, 64, 96, 64},    // chain head
      {Sheet::kEnemy, 0, 96, 64, 96},    {Sheet::kEnemy, 32, 96, 96, 96},    // dasher
      {Sheet::kEnemy, 128, 96, 192, 96}, {Sheet::kEnemy, 160, 96, 224, 96},  // its masks
      {Sheet::kEnemy, 0, 160, 32, 160},  {Sheet::kEnemy, 64, 160, 96, 160},  // lurker
  };
  // Adds every row of the fish sheet, sprites and masks alike: frame n of the left half against
  // frame n of the right half, 96 pixels further on. Frame 1 pairs x 32 with x 128.
  for (int row = 0; row < 192; row += 32)
    for (int frame = 0; frame < 3; ++frame)
      cases.push_back({Sheet::kKurpo, 32 * frame, row, 96 + 32 * frame, row});
  for (const Case& c : cases) {
    ASSERT_FALSE(Of(c.sheet).pixels.empty());
    EXPECT_TRUE(IsMirror(Of(c.sheet), c.ax, c.ay, c.bx, c.by, 32, 32))
        << (c.sheet == Sheet::kEnemy ? "enemy" : "kurpo") << " (" << c.ax << "," << c.ay
        << ") and (" << c.bx << "," << c.by << ")";
  }
}

// Runs over all six columns at once: each black pixel of the row at 128 must be blue in the row at
// 160, and every other pixel white.
TEST(ArtSheets, HurtMaskIsTheBlowingSilhouetteInBlue) {
  const Image& sheet = Kurpo();
  ASSERT_EQ(sheet.width, 192);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 192; ++x)
      ASSERT_EQ(sheet.at(x, 160 + y), sheet.at(x, 128 + y) == kBlack ? kBlue : kWhite)
          << x << "," << 160 + y;
}

TEST(ArtSheets, SwimmingFramesDiffer) {
  const Image& sheet = Kurpo();
  ASSERT_EQ(sheet.width, 192);
  // These are the three sprite rows; mask rows are left out. Only the left-facing frames are
  // compared, as pairs 0-1, 0-2 and 1-2, since the mirror test ties the right-facing ones to them.
  for (int row : {0, 64, 96})
    for (int a = 0; a < 3; ++a)
      for (int b = a + 1; b < 3; ++b)
        EXPECT_FALSE(Same(sheet, 32 * a, row, 32 * b, row, 32, 32))
            << "row " << row << " frames " << a << " and " << b;
  // The dasher's two frames beat their fins.
  EXPECT_FALSE(Same(Enemy(), 0, 96, 32, 96, 32, 32));
}

}  // namespace
}  // namespace kurpo
