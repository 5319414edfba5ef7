// Text in the game's one font, a bold fixed-pitch TrueType face built into the program.
// Glyphs are rendered once per size and kept, so printing during play allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/image.h"

namespace kurpo {

class TextRenderer {
 public:
  TextRenderer();
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Renders the printable ASCII glyphs of a size ahead of time; Draw does it on first use
  // otherwise.
  void Prepare(double points);
  // Paints only the glyphs, anti-aliased over what is there, top-left of the text box at (x, y).
  void Draw(Image& target, std::string_view text, int32_t x, int32_t y, double points,
            uint32_t rgb);
  int Width(std::string_view text, double points);

 private:
  struct Glyph {
    int left = 0;  // from the pen position to the first column of the coverage
    int top = 0;   // from the top of the text box to the first row of the coverage
    int advance = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
  };
  struct Face {
    double points = 0;
    std::array<Glyph, 95> glyphs;  // ' ' .. '~'
  };
  Face& FaceFor(double points);

  std::vector<std::unique_ptr<Face>> faces_;
};

}  // namespace kurpo
