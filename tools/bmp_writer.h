// Writing an image as an uncompressed 24-bit BMP, a format every picture viewer reads.
#pragma once

#include <string>

#include "draw/raster/image.h"

namespace kurpo {

// False, with errno telling why, if the file cannot be written.
bool WriteBmp24(const Image& image, const std::string& path);

}  // namespace kurpo
