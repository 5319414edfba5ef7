// Text in the game's one font, a bold fixed-pitch face whose glyphs were made at build time for
// every size the game prints at. What printing paints of a glyph is worked out once per size and
// kept, so printing during play allocates nothing; a size the glyphs were not made at is a fault.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "draw/raster/image.h"

namespace kurpo {

// Every size the game prints at: the menu's lines, the credit lines, GAME OVER. The glyphs are
// made at build time for these sizes and no others.
constexpr double kTextSizes[] = {9.75, 16, 36};

// `over` laid on `under` at this coverage, each colour part rounded to the nearest: no coverage
// gives `under` back exactly and full coverage `over`. Red and blue are worked together, one in
// each half of a word, and (x + 1 + (x >> 8)) >> 8 is x / 255 for every x up to 255 * 255 + 127,
// so no part spills into the next and the blend needs no division and no branch.
constexpr uint32_t BlendCoverage(uint32_t over, uint32_t under, uint32_t alpha) {
  constexpr uint32_t kRedBlue = 0x00FF00FF;
  constexpr uint32_t kGreen = 0x0000FF00;
  const uint32_t rest = 255 - alpha;
  uint32_t rb = (over & kRedBlue) * alpha + (under & kRedBlue) * rest + 0x007F007F;
  rb = ((rb + 0x00010001 + ((rb >> 8) & kRedBlue)) >> 8) & kRedBlue;
  uint32_t g = ((over & kGreen) >> 8) * alpha + ((under & kGreen) >> 8) * rest + 0x7F;
  g = ((g + 1 + (g >> 8)) >> 8) & 0xFF;
  return rb | (g << 8) | kPixelLayout.opaque;
}

// Two pixels' colour parts, one to a 16-bit lane, so that one multiply serves all of them.
using CoverageBytes = uint8_t __attribute__((vector_size(8)));
using CoverageParts = uint16_t __attribute__((vector_size(16)));

inline CoverageParts CoverageColour(uint32_t over) {
  CoverageParts parts{};
  for (int k = 0; k < 8; ++k)
    parts[k] = uint16_t(k % 4 == 3 ? 0 : (over >> (8 * (k % 4))) & 0xFF);
  return parts;
}

// BlendCoverage for two pixels anywhere, each with its own coverage, the colour given by
// CoverageColour: the same arithmetic in 16-bit lanes, which never overflow, so the same pixels.
inline void BlendCoverageTwo(uint32_t& first, uint32_t& second, uint8_t firstAlpha,
                             uint8_t secondAlpha, CoverageParts over) {
  const uint32_t pair[2] = {first, second};
  CoverageBytes bytes;
  std::memcpy(&bytes, pair, sizeof bytes);
  // The top byte of each pixel, no colour's, comes out as in BlendCoverage.
  const CoverageParts under = __builtin_convertvector(bytes, CoverageParts) &
                              CoverageParts{0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0};
  const uint16_t a0 = firstAlpha;
  const uint16_t a1 = secondAlpha;
  const CoverageParts alpha = {a0, a0, a0, a0, a1, a1, a1, a1};
  CoverageParts mix = over * alpha + under * (255 - alpha) + 127;
  mix = (mix + 1 + (mix >> 8)) >> 8;
  bytes = __builtin_convertvector(mix, CoverageBytes);
  uint32_t blended[2];
  std::memcpy(blended, &bytes, sizeof blended);
  first = blended[0] | kPixelLayout.opaque;
  second = blended[1] | kPixelLayout.opaque;
}

class TextRenderer {
 public:
  TextRenderer();
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Works out what printing paints for the printable ASCII glyphs of a size ahead of time; Draw
  // does it on first use otherwise. A size the glyphs were not made at stops the program.
  void Prepare(double points);
  // Paints only the glyphs, anti-aliased over what is there, top-left of the text box at (x, y):
  // fully covered pixels take the colour, partly covered ones the blend, and uncovered ones are
  // left alone, which is what the blend would give them in a target whose pixels hold no bits
  // beside their colour but the layout's opaque ones, as every image's do.
  void Draw(Image& target, std::string_view text, int32_t x, int32_t y, double points,
            uint32_t rgb);
  // The same, blending every pixel of every glyph's box: the definition Draw has to match.
  void DrawPerPixel(Image& target, std::string_view text, int32_t x, int32_t y, double points,
                    uint32_t rgb);
  int Width(std::string_view text, double points);
  // The rows below the top of a text of this size that its glyphs may paint.
  int Height(double points) { return FaceFor(points).height; }

 private:
  struct Glyph {
    // The coverage's box has its top-left corner at the pen position and the top of the text.
    int advance = 0;
    int width = 0;
    int height = 0;
    const uint8_t* coverage = nullptr;  // row by row, in the glyph table
    // What Draw paints, worked out when the glyph is rendered: the runs of full coverage in each
    // row, and every pixel of partial coverage.
    struct Solid {
      uint16_t row;
      uint16_t begin;
      uint16_t end;
    };
    struct Edge {
      uint16_t row;
      uint16_t column;
      uint8_t coverage;
    };
    std::vector<Solid> solids;
    std::vector<Edge> edges;
  };
  // The glyph's pixels that land on the target, from pen position (x, y), as columns and rows
  // of the glyph.
  struct Clip {
    int32_t firstColumn;
    int32_t endColumn;
    int32_t firstRow;
    int32_t endRow;
  };
  static Clip ClipGlyph(const Image& target, const Glyph& glyph, int32_t x, int32_t y);
  static void WorkOutPaint(Glyph& glyph);
  struct Face {
    double points = 0;
    int height = 0;                // of the tallest glyph
    std::array<Glyph, 95> glyphs;  // ' ' .. '~'
  };
  Face& FaceFor(double points);

  std::vector<std::unique_ptr<Face>> faces_;
};

}  // namespace kurpo
