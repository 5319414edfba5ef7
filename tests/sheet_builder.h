// Small synthetic sprite sheets for drawing tests, so that what is checked does not depend on the
// art: blocks of one colour, and the colours the masks and the sea use.
#pragma once

#include <cstdint>

#include "draw/raster/image.h"

namespace kurpo::testing {

constexpr uint32_t kBlack = Rgb(0, 0, 0);
constexpr uint32_t kWhite = Rgb(255, 255, 255);
constexpr uint32_t kMaskBlue = Rgb(0, 0, 255);
constexpr uint32_t kSea = Rgb(0, 125, 247);

inline void PaintBlock(Image& image, int x, int y, int w, int h, uint32_t rgb) {
  for (int row = y; row < y + h; ++row) {
    for (int col = x; col < x + w; ++col)
      image.at(col, row) = rgb;
  }
}

// A picture of one colour at (srcX, srcY) with an all-black (opaque) mask at (maskX, maskY).
inline void PaintOpaque(Image& image, int srcX, int srcY, int maskX, int maskY, int w, int h,
                        uint32_t rgb) {
  PaintBlock(image, srcX, srcY, w, h, rgb);
  PaintBlock(image, maskX, maskY, w, h, kBlack);
}

}  // namespace kurpo::testing
