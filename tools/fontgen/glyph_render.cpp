// Rendering the game's font through SDL_ttf, for the glyph table and for the test that checks it.
#include "tools/fontgen/glyph_render.h"

#include <SDL.h>

#include <cmath>

namespace kurpo::fontgen {

TTF_Font* OpenFace(const char* path, double points) {
  // TTF sizes are whole points: four times the size at a quarter of 96 dpi keeps 9.75 pt exact.
  return TTF_OpenFontDPI(path, int(std::lround(points * 4)), 24, 24);
}

// White, fully opaque, blended: each pixel's alpha is the glyph's coverage there.
bool Render(TTF_Font* font, char c, Rendered& glyph) {
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  if (TTF_GlyphMetrics32(font, uint32_t(c), &minX, &maxX, &minY, &maxY, &glyph.advance) != 0)
    return false;
  SDL_Surface* rendered =
      TTF_RenderGlyph32_Blended(font, uint32_t(c), SDL_Color{255, 255, 255, 255});
  if (rendered == nullptr) return false;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (argb == nullptr) return false;
  glyph.width = argb->w;
  glyph.height = argb->h;
  glyph.coverage.resize(size_t(argb->w) * size_t(argb->h));
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        size_t(y) * size_t(argb->pitch));
    for (int x = 0; x < argb->w; ++x)
      glyph.coverage[size_t(y) * size_t(argb->w) + size_t(x)] = uint8_t(row[x] >> 24);
  }
  SDL_FreeSurface(argb);
  return true;
}

}  // namespace kurpo::fontgen
