// Masked drawing by blocks of four must leave every pixel exactly as the plain AND then OR does:
// every pairing of a picture cell with a mask cell of both sheets, at sizes the game draws, wholly
// on the playfield and cut by each of its edges, over a background of every colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "assets/assets.h"
#include "draw/raster/raster.h"
#include "draw/raster/sheet_spans.h"
#include "draw/raster/xpm.h"
#include "platform/splitmix.h"

namespace kurpo {
namespace {

struct Size {
  int32_t w;
  int32_t h;
};

// A small target keeps the test quick; clipping does not depend on the target's size.
constexpr int32_t kWidth = 100;
constexpr int32_t kHeight = 80;

// Where a block lands: whole, cut by each edge and each corner, and wholly beside the target.
constexpr struct {
  int32_t x;
  int32_t y;
} kPlaces[] = {{30, 20},
               {-20, 20},
               {kWidth - 12, 20},
               {20, -20},
               {20, kHeight - 10},
               {-31, -31},
               {kWidth - 1, kHeight - 1},
               {-7, kHeight - 30},
               {kWidth - 5, -3},
               {kWidth, 10},
               {-64, 10},
               {10, kHeight}};

Image Noise(uint64_t seed) {
  Image image(kWidth, kHeight);
  SplitMix64 generator;
  generator.state = seed;
  for (uint32_t& pixel : image.pixels)
    pixel = uint32_t(generator.NextUnit() * double(1 << 24));
  return image;
}

// Draws every pairing of the sheet's cells of one size both ways and compares whole images.
void ExpectSameAsPerPixel(const char* name, const Image& sheet, Size size) {
  const Image background = Noise(uint64_t(size.w) * 1000 + uint64_t(size.h));
  std::vector<std::pair<int32_t, int32_t>> cells;
  for (int32_t y = 0; y + size.h <= sheet.height; y += size.h) {
    for (int32_t x = 0; x + size.w <= sheet.width; x += size.w)
      cells.emplace_back(x, y);
  }
  Picture picture(name, sheet);
  for (const auto& [srcX, srcY] : cells) {
    for (const auto& [maskX, maskY] : cells) {
      // A fresh picture once the room is used up, so that no pairing falls back to pixel by pixel.
      if (picture.spans()->Find(sheet, srcX, srcY, maskX, maskY, size.w, size.h, kWidth) == nullptr)
        picture = Picture(name, sheet);
      ASSERT_NE(picture.spans()->Find(sheet, srcX, srcY, maskX, maskY, size.w, size.h, kWidth),
                nullptr);
      for (const auto& place : kPlaces) {
        Image fast = background;
        Image plain = background;
        raster::MaskedBlit(fast, picture, place.x, place.y, size.w, size.h, srcX, srcY, maskX,
                           maskY);
        raster::MaskedBlitPerPixel(plain, sheet, place.x, place.y, size.w, size.h, srcX, srcY,
                                   maskX, maskY);
        ASSERT_EQ(fast.pixels, plain.pixels)
            << name << " picture (" << srcX << ", " << srcY << ") mask (" << maskX << ", " << maskY
            << ") " << size.w << " x " << size.h << " at (" << place.x << ", " << place.y << ")";
      }
    }
  }
}

TEST(MaskedRuns, EnemySheetDrawsAsAndThenOr) {
  const Image sheet = DecodeXpmImage(assets::EnemySheet());
  for (const Size size : {Size{32, 32}, Size{16, 16}, Size{64, 64}, Size{32, 192}})
    ExpectSameAsPerPixel("enemy", sheet, size);
}

TEST(MaskedRuns, PlayerSheetDrawsAsAndThenOr) {
  const Image sheet = DecodeXpmImage(assets::KurpoSheet());
  ExpectSameAsPerPixel("kurpo", sheet, Size{32, 32});
}

// A sheet of one picture cell and its mask, side by side, in which every pixel is kept or
// replaced, in runs of every length from 1 to 9; a replaced pixel may be black.
Image PlainSheet(Size size, uint64_t seed) {
  Image sheet(2 * size.w, size.h, 0);
  SplitMix64 generator;
  generator.state = seed;
  for (int32_t y = 0; y < size.h; ++y) {
    bool replaced = generator.NextUnit() < 0.5;
    for (int32_t x = 0; x < size.w;) {
      const auto length = int32_t(1 + generator.NextUnit() * 9);
      for (int32_t i = x; i < std::min(size.w, x + length); ++i) {
        sheet.at(size.w + i, y) = replaced ? 0x000000 : 0xFFFFFF;
        sheet.at(i, y) = replaced && generator.NextUnit() < 0.9
                             ? uint32_t(generator.NextUnit() * double(1 << 24))
                             : 0x000000;
      }
      x += length;
      replaced = !replaced;
    }
  }
  return sheet;
}

TEST(MaskedRuns, PlainCellsWriteJustTheirReplacedPixels) {
  for (const Size size : {Size{32, 32}, Size{4, 6}, Size{16, 16}, Size{64, 64}, Size{256, 3}}) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      const Image sheet = PlainSheet(size, seed);
      const Picture picture("plain", sheet);
      const SheetSpans::Cell* cell =
          picture.spans()->Find(sheet, 0, 0, size.w, 0, size.w, size.h, kWidth);
      ASSERT_NE(cell, nullptr);
      ASSERT_TRUE(cell->plain);
      const Image background = Noise(seed);
      for (const auto& place : kPlaces) {
        Image fast = background;
        Image plain = background;
        raster::MaskedBlit(fast, picture, place.x, place.y, size.w, size.h, 0, 0, size.w, 0);
        raster::MaskedBlitPerPixel(plain, sheet, place.x, place.y, size.w, size.h, 0, 0, size.w, 0);
        ASSERT_EQ(fast.pixels, plain.pixels) << size.w << " x " << size.h << " seed " << seed
                                             << " at (" << place.x << ", " << place.y << ")";
      }
    }
  }
}

// A cell keeps where its stores go for the width of the first target it is drawn on; on a target
// of another width it works them out as it draws, with the same result.
TEST(MaskedRuns, APlainCellDrawsTheSameOnTargetsOfAnotherWidth) {
  const Size size{32, 32};
  const Image sheet = PlainSheet(size, 7);
  const Picture picture("plain", sheet);
  Image first = Noise(1);
  raster::MaskedBlit(first, picture, 30, 20, size.w, size.h, 0, 0, size.w, 0);
  const SheetSpans::Cell* cell = picture.spans()->Find(sheet, 0, 0, size.w, 0, size.w, size.h, 0);
  ASSERT_NE(cell, nullptr);
  ASSERT_EQ(cell->offsetsWidth, kWidth);
  for (const int32_t width : {kWidth + 1, 3 * kWidth, 32}) {
    Image fast(width, kHeight, 0x123456);
    Image plain = fast;
    for (const auto& place : kPlaces) {
      raster::MaskedBlit(fast, picture, place.x, place.y, size.w, size.h, 0, 0, size.w, 0);
      raster::MaskedBlitPerPixel(plain, sheet, place.x, place.y, size.w, size.h, 0, 0, size.w, 0);
    }
    EXPECT_EQ(fast.pixels, plain.pixels) << "width " << width;
    EXPECT_NE(fast.pixels, Image(width, kHeight, 0x123456).pixels);
  }
}

// One pixel that is neither kept nor replaced takes the whole cell back to drawing by blocks.
TEST(MaskedRuns, ACellWithAnyOtherPixelIsNotPlain) {
  for (const uint32_t odd : {0x808080U, 0xFFFFFEU}) {
    Image sheet = PlainSheet(Size{32, 32}, 5);
    sheet.at(32 + 17, 9) = odd;  // a grey mask, or a mask that is nearly white
    const Picture picture("odd", sheet);
    const SheetSpans::Cell* cell = picture.spans()->Find(sheet, 0, 0, 32, 0, 32, 32, kWidth);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->plain);
    Image fast = Noise(9);
    Image plain = fast;
    raster::MaskedBlit(fast, picture, 30, 20, 32, 32, 0, 0, 32, 0);
    raster::MaskedBlitPerPixel(plain, sheet, 30, 20, 32, 32, 0, 0, 32, 0);
    EXPECT_EQ(fast.pixels, plain.pixels);
  }
}

// A block that reaches past the sheet, or a sheet with no room left for another cell, is drawn
// pixel by pixel, with the same result.
TEST(MaskedRuns, CellsWithoutRunsStillDrawAsAndThenOr) {
  const Image sheet = DecodeXpmImage(assets::EnemySheet());
  const Image background = Noise(3);
  const Picture picture("enemy", sheet);
  ASSERT_EQ(picture.spans()->Find(sheet, 300, 0, 288, 170, 32, 32, kWidth), nullptr);
  Image fast = background;
  Image plain = background;
  raster::MaskedBlit(fast, picture, 10, 10, 32, 32, 300, 0, 288, 170);
  raster::MaskedBlitPerPixel(plain, sheet, 10, 10, 32, 32, 300, 0, 288, 170);
  EXPECT_EQ(fast.pixels, plain.pixels);
  EXPECT_NE(fast.pixels, background.pixels);
}

}  // namespace
}  // namespace kurpo
