// A 24-bit BMP: a 14-byte file header, a 40-byte information header, then the rows from the bottom
// up, three bytes per pixel in the order blue, green, red, each row padded to four bytes.
#include "tools/bmp_writer.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace kurpo {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

}  // namespace

bool WriteBmp24(const Image& image, const std::string& path) {
  const uint32_t rowBytes = (uint32_t(image.width) * 3 + 3) & ~3u;
  const uint32_t pixelBytes = rowBytes * uint32_t(image.height);
  constexpr uint32_t kHeaders = 14 + 40;
  constexpr uint32_t kPixelsPerMetre = 3780;  // 96 dpi

  std::vector<uint8_t> out;
  out.reserve(kHeaders + pixelBytes);
  out.push_back('B');
  out.push_back('M');
  Put32(out, kHeaders + pixelBytes);
  Put32(out, 0);
  Put32(out, kHeaders);
  Put32(out, 40);
  Put32(out, uint32_t(image.width));
  Put32(out, uint32_t(image.height));  // positive: bottom row first
  Put16(out, 1);                       // planes
  Put16(out, 24);                      // bits per pixel
  Put32(out, 0);                       // no compression
  Put32(out, pixelBytes);
  Put32(out, kPixelsPerMetre);
  Put32(out, kPixelsPerMetre);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const uint32_t rgb = image.at(x, y);
      out.push_back(uint8_t(rgb));
      out.push_back(uint8_t(rgb >> 8));
      out.push_back(uint8_t(rgb >> 16));
    }
    for (uint32_t pad = uint32_t(image.width) * 3; pad < rowBytes; ++pad)
      out.push_back(0);
  }

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace kurpo
