// Decoding the XPM pictures built into the program (SDL_image does the parsing).
#pragma once

#include "draw/raster/image.h"

namespace kurpo {

// An empty image if the XPM cannot be read.
Image DecodeXpmImage(const char* const* xpm);

}  // namespace kurpo
