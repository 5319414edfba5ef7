// The blend that lays a glyph's coverage over what is drawn: exactly the rounded mix of the two
// colours, each colour part on its own, for every coverage and every pair of values.
#include <gtest/gtest.h>

#include "platform/text.h"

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
        uint32_t out[2] = {0xFF000000 | (b << 16) | (a << 8) | (255 - b),
                           0x7F000000 | ((255 - b) << 16) | (b << 8) | a};
        const uint8_t coverage[2] = {uint8_t(alpha), uint8_t(255 - alpha)};
        const uint32_t expected[2] = {BlendCoverage(over, out[0], coverage[0]),
                                      BlendCoverage(over, out[1], coverage[1])};
        BlendCoverageTwo(out, coverage, parts);
        ASSERT_EQ(out[0], expected[0]) << "alpha " << alpha << " a " << a << " b " << b;
        ASSERT_EQ(out[1], expected[1]) << "alpha " << alpha << " a " << a << " b " << b;
      }
    }
  }
}

}  // namespace
}  // namespace kurpo
