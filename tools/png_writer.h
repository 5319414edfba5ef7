// Writing an image as a PNG, the picture format desktop menus want for an application's icon.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "draw/raster/image.h"

namespace kurpo {

// The PNG file of the image: 8-bit RGB, or RGBA when an opacity per pixel (0 clear, 255 opaque,
// row by row) is given; the pixel data in stored (uncompressed) deflate blocks, which every PNG
// reader takes and which need no compressor.
std::vector<uint8_t> EncodePng(const Image& image, const std::vector<uint8_t>& opacity = {});

// False, with errno telling why, if the file cannot be written.
bool WritePng(const Image& image, const std::vector<uint8_t>& opacity, const std::string& path);

// The image, or its opacity, blown up by a whole number, each pixel a square block.
Image ScaleNearest(const Image& image, int scale);
std::vector<uint8_t> ScaleNearest(const std::vector<uint8_t>& opacity, int width, int scale);

}  // namespace kurpo
