// The glyphs the game prints from, made at build time: each one, at every size the game uses,
// prints exactly the coverage SDL_ttf renders for it from the font, and moves the pen by its
// advance; a size no glyphs were made for stops the program instead of printing nothing.
#include <gtest/gtest.h>

#include <string>

#include "draw/raster/image.h"
#include "draw/raster/text.h"
#include "tools/fontgen/glyph_render.h"

namespace kurpo {
namespace {

// White over black blends to the coverage itself in every colour part, so the printed pixels can
// be read back as coverage.
TEST(GlyphTable, EveryGlyphAtEverySizePrintsWhatTheFontRenders) {
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  TextRenderer renderer;
  for (const double points : kTextSizes) {
    TTF_Font* font = fontgen::OpenFace(KURPO_FONT_FILE, points);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    for (char c = ' '; c <= '~'; ++c) {
      fontgen::Rendered rendered;
      ASSERT_TRUE(fontgen::Render(font, c, rendered)) << "'" << c << "' at " << points << " pt";
      const std::string text(1, c);
      EXPECT_EQ(renderer.Width(text, points), rendered.advance)
          << "'" << c << "' at " << points << " pt";
      // A margin around the glyph's box shows whatever printing paints outside it.
      constexpr int kMargin = 3;
      Image printed(rendered.width + 2 * kMargin, rendered.height + 2 * kMargin);
      renderer.Draw(printed, text, kMargin, kMargin, points, 0xFFFFFF);
      Image expected(printed.width, printed.height);
      for (int y = 0; y < rendered.height; ++y) {
        for (int x = 0; x < rendered.width; ++x) {
          const uint32_t a = rendered.coverage[size_t(y) * size_t(rendered.width) + size_t(x)];
          expected.at(x + kMargin, y + kMargin) = a << 16 | a << 8 | a;
        }
      }
      ASSERT_EQ(printed.pixels, expected.pixels) << "'" << c << "' at " << points << " pt";
    }
    TTF_CloseFont(font);
  }
  TTF_Quit();
}

TEST(GlyphTableDeathTest, ASizeWithoutGlyphsStopsTheProgram) {
  TextRenderer renderer;
  Image target(100, 40);
  EXPECT_DEATH(renderer.Draw(target, "GAME OVER", 0, 0, 12, 0xFFFFFF), "12 pt");
  EXPECT_DEATH(renderer.Width("EXIT", 36.5), "36.5 pt");
}

}  // namespace
}  // namespace kurpo
