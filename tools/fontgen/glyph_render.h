// One glyph of the game's font as SDL_ttf renders it: the coverage the game's text is drawn from.
#pragma once

#include <SDL_ttf.h>

#include <cstdint>
#include <vector>

namespace kurpo::fontgen {

struct Rendered {
  int advance = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;  // row by row
};

// The font file at a size in points at 96 dpi; nullptr when it cannot be opened.
TTF_Font* OpenFace(const char* path, double points);

// The glyph as a blended rendering, its coverage the alpha of each pixel of the rendered box; false
// when SDL_ttf cannot render it.
bool Render(TTF_Font* font, char c, Rendered& glyph);

}  // namespace kurpo::fontgen
