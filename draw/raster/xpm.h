// Decoding the XPM pictures built into the program: the plain kind the art generator writes, a
// line "WIDTH HEIGHT COLOURS CHARS-PER-PIXEL", one line per colour ("CODE c #RRGGBB" or
// "CODE c None") and one line per row of pixel codes.
#pragma once

#include <cstdint>
#include <vector>

#include "draw/raster/image.h"

namespace kurpo {

// The picture, its "None" pixels black; an empty image if the XPM cannot be read. When `clear` is
// given it receives one flag per pixel, row by row: 1 where the colour is "None", else 0.
Image DecodeXpmImage(const char* const* xpm, std::vector<uint8_t>* clear = nullptr);

}  // namespace kurpo
