// The game's font as drawing needs it: for every size the game prints at, the coverage of each
// printable ASCII glyph, worked out at build time from the bold fixed-pitch face. Nothing at run
// time reads a font file or needs a font library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kurpo::glyphs {

constexpr char kFirst = ' ';
constexpr char kLast = '~';
constexpr size_t kCount = size_t(kLast - kFirst) + 1;

// One glyph: a box `width` x `height` whose top-left lies at the pen position and the top of the
// text, its coverage row by row at `offset` in the face's coverage, and how far the pen moves on.
struct Glyph {
  int16_t advance;
  int16_t width;
  int16_t height;
  uint32_t offset;
};

struct Face {
  double points;        // at 96 dpi
  const Glyph* glyphs;  // kCount of them, from kFirst
  const uint8_t* coverage;
};

// Generated: one face per size the game prints at.
extern const Face kFaces[];
extern const size_t kFaceCount;

}  // namespace kurpo::glyphs
