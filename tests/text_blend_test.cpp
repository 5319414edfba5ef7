// The blend that lays a glyph's coverage over what is drawn: exactly the rounded mix of the two
// colours, each colour part on its own, for every coverage and every pair of values; and
// printing, which must paint what that blend gives.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "draw/raster/image.h"
#include "draw/raster/text.h"
#include "platform/splitmix.h"

namespace kurpo {
namespace {

uint32_t Mix(uint32_t over, uint32_t under, uint32_t alpha) {
  return (over * alpha + under * (255 - alpha) + 127) / 255;
}

TEST(TextBlend, EveryCoverageOfEveryPairOfValuesIsTheRoundedMixOfEachPart) {
  for (uint32_t alpha = 0; alpha <= 255; ++alpha) {
    for (uint32_t a = 0; a <= 255; ++a) {
      for (uint32_t b = 0; b <= 255; ++b) {
        // Each part in its own place, the other two holding values that would show a spill.
        const uint32_t over = (a << 16) | ((255 - a) << 8) | b;
        const uint32_t under = (b << 16) | (a << 8) | (255 - b);
        const uint32_t expected =
            (Mix(a, b, alpha) << 16) | (Mix(255 - a, a, alpha) << 8) | Mix(b, 255 - b, alpha);
        ASSERT_EQ(BlendCoverage(over, under, alpha), expected)
            << "alpha " << alpha << " a " << a << " b " << b;
      }
    }
  }
}

// The two-at-a-time blend against the one above, each pixel with a coverage of its own, over
// targets whose unused top byte is set, which neither may let through.
TEST(TextBlend, TwoPixelsAtOnceGiveWhatEachGivesAlone) {
  for (uint32_t alpha = 0; alpha <= 255; ++alpha) {
    for (uint32_t a = 0; a <= 255; ++a) {
      const uint32_t over = (a << 16) | ((255 - a) << 8) | (a ^ 0x5A);
      const CoverageParts parts = CoverageColour(over);
      for (uint32_t b = 0; b <= 255; b += 3) {
        uint32_t first = 0xFF000000 | (b << 16) | (a << 8) | (255 - b);
        uint32_t second = 0x7F000000 | ((255 - b) << 16) | (b << 8) | a;
        const auto firstAlpha = uint8_t(alpha);
        const auto secondAlpha = uint8_t(255 - alpha);
        const uint32_t expectedFirst = BlendCoverage(over, first, firstAlpha);
        const uint32_t expectedSecond = BlendCoverage(over, second, secondAlpha);
        BlendCoverageTwo(first, second, firstAlpha, secondAlpha, parts);
        ASSERT_EQ(first, expectedFirst) << "alpha " << alpha << " a " << a << " b " << b;
        ASSERT_EQ(second, expectedSecond) << "alpha " << alpha << " a " << a << " b " << b;
      }
    }
  }
}

// Printing paints full coverage as the colour, blends partial coverage and leaves the rest: the
// same pixels as blending every pixel of every glyph's box, for every glyph at the game's sizes,
// wholly on the target and cut by each of its edges.
TEST(TextDraw, GivesWhatBlendingEveryPixelOfTheGlyphsGives) {
  std::string every;
  for (char c = ' '; c <= '~'; ++c)
    every += c;
  TextRenderer renderer;
  SplitMix64 generator;
  generator.state = 11;
  Image background(400, 120);
  for (uint32_t& pixel : background.pixels)
    pixel = uint32_t(generator.NextUnit() * double(1 << 24));
  const struct {
    int32_t x;
    int32_t y;
  } places[] = {{4, 30}, {-37, 30}, {4, -21}, {4, 100}, {-500, -10}, {399, 119}, {-10, 400}};
  for (const double points : {9.75, 16.0, 36.0}) {
    for (const std::string_view text : {std::string_view(every), std::string_view("GAME OVER")}) {
      for (const auto& place : places) {
        for (const uint32_t colour : {0xFFFFFFU, 0x00FFFFU, 0x123456U}) {
          Image fast = background;
          Image plain = background;
          renderer.Draw(fast, text, place.x, place.y, points, colour);
          renderer.DrawPerPixel(plain, text, place.x, place.y, points, colour);
          ASSERT_EQ(fast.pixels, plain.pixels)
              << points << " pt \"" << text << "\" at (" << place.x << ", " << place.y << ")";
        }
      }
    }
  }
}

}  // namespace
}  // namespace kurpo
