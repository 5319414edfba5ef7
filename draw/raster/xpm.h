// Decoding the XPM pictures built into the program: the plain kind the art generator writes, a
// line "WIDTH HEIGHT COLOURS CHARS-PER-PIXEL", one line per colour ("CODE c #RRGGBB" or
// "CODE c None") and one line per row of pixel codes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "draw/raster/image.h"

namespace kurpo {

// The lines of an XPM picture, as its C source declares them.
using XpmLines = std::span<const char* const>;

// The picture, its "None" pixels black; an empty image if the XPM cannot be read: a header that
// is not four plain decimal numbers, or that asks for more colour lines, rows or characters than
// `lines` holds, is refused, and nothing past the lines given is ever read. When `clear` is given
// it receives one flag per pixel, row by row: 1 where the colour is "None", else 0.
Image DecodeXpmImage(XpmLines lines, std::vector<uint8_t>* clear = nullptr);

}  // namespace kurpo
