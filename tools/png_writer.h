// Writing an image as a PNG, the picture format desktop menus and web pages want for an
// application's icon, and as the icon file a browser asks a site for.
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

// An icon file (.ico), as browsers take a site's icon: one picture of width x height (1 to 256
// each), stored as the PNG given.
std::vector<uint8_t> EncodeIco(const std::vector<uint8_t>& png, int width, int height);

// False, with errno telling why, if the file cannot be written.
bool WritePng(const Image& image, const std::vector<uint8_t>& opacity, const std::string& path);
bool WriteFile(const std::vector<uint8_t>& bytes, const std::string& path);

// The image, or its opacity, blown up by a whole number, each pixel a square block.
Image ScaleNearest(const Image& image, int scale);
std::vector<uint8_t> ScaleNearest(const std::vector<uint8_t>& opacity, int width, int scale);

}  // namespace kurpo
