// Software drawing into an Image, shared by every platform so that all of them paint the same
// pixels.
#pragma once

#include <cstdint>

#include "draw/raster/image.h"

namespace kurpo::raster {

// Fills the box between two corners, the far row and column excluded; corners may come in any
// order.
void FillBox(Image& target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t rgb);

// dest = (dest AND mask) OR sprite, per colour component, for the w x h blocks of one sheet,
// clipped at every edge of the target (negative destinations are normal). A cell whose pixels
// are all kept or replaced writes only its replaced pixels; any other works four pixels at a time,
// skipping the blocks the mask keeps. Every pixel comes out as MaskedBlitPerPixel would leave it,
// given that the target's pixels hold no bits beside their colour but the layout's opaque ones,
// as every image's do.
void MaskedBlit(Image& target, const Picture& sheet, int32_t x, int32_t y, int32_t w, int32_t h,
                int32_t srcX, int32_t srcY, int32_t maskX, int32_t maskY);

// The same, pixel by pixel: the definition that the faster drawing has to match.
void MaskedBlitPerPixel(Image& target, const Image& sheet, int32_t x, int32_t y, int32_t w,
                        int32_t h, int32_t srcX, int32_t srcY, int32_t maskX, int32_t maskY);

// Copies a whole picture to (x, y), clipped.
void Copy(Image& target, const Image& source, int32_t x, int32_t y);

}  // namespace kurpo::raster
