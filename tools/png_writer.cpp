// A PNG: the signature, then chunks (length, type, data, CRC-32 of type and data): IHDR, one IDAT
// holding a zlib stream of the rows, each row led by filter byte 0, and IEND.
#include "tools/png_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace kurpo {

namespace {

// Builds a whole PNG in memory before any file is opened. EncodePng flattens the pixels into rows,
// wraps them in a zlib stream and has PutChunk frame each part; Crc32 guards a chunk's bytes,
// while Adler32 guards the rows as they were before wrapping. WritePng saves the result. The
// ScaleNearest overloads enlarge colours and opacity separately, so both need the same scale, or
// the sizes differ and EncodePng leaves the alpha out.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k)
        c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // Inverting on entry and on exit lets an earlier result be passed as crc to carry the checksum
  // on over more bytes.
  crc = ~crc;
  for (size_t i = 0; i < size; ++i)
    crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Reducing at every step keeps both sums below 65521, so each fits its 16-bit half. Empty data
// gives 1; the single byte 0 gives 0x00010001.
uint32_t Adler32(const std::vector<uint8_t>& data) {
  uint32_t a = 1;
  uint32_t b = 0;
  for (uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void PutBig32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(uint8_t(value >> shift));
}

// The array type admits four letters and their NUL, nothing longer or shorter. The length counts
// data alone, but the CRC starts at the type.
void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& data) {
  PutBig32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBig32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<uint8_t> EncodePng(const Image& image, const std::vector<uint8_t>& opacity) {
  // An opacity whose size is not one byte per pixel is ignored and the picture comes out as RGB.
  const bool alpha = !opacity.empty() && opacity.size() == image.pixels.size();
  const size_t channels = alpha ? 4 : 3;
  std::vector<uint8_t> rows;
  rows.reserve((size_t(image.width) * channels + 1) * size_t(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows.push_back(0);  // no filter
    for (int x = 0; x < image.width; ++x) {
      const uint32_t rgb = image.at(x, y);
      rows.push_back(uint8_t(rgb >> 16));
      rows.push_back(uint8_t(rgb >> 8));
      rows.push_back(uint8_t(rgb));
      if (alpha) rows.push_back(opacity[size_t(y) * size_t(image.width) + size_t(x)]);
    }
  }

  // zlib: deflate with a 32 KiB window and no preset dictionary, in stored blocks of at most
  // 65535 bytes, then the Adler-32 of the data.
  std::vector<uint8_t> zlib = {0x78, 0x01};
  size_t done = 0;
  // The body runs once even for empty rows, since the stream needs a final block. 70000 bytes make
  // a block of 65535 marked 0 and one of 4465 marked 1.
  do {
    const size_t size = std::min<size_t>(65535, rows.size() - done);
    const bool last = done + size == rows.size();
    zlib.push_back(last ? 1 : 0);
    // Low byte first, then the complement: 4465 is 0x1171, written 71 11 8E EE.
    zlib.push_back(uint8_t(size));
    zlib.push_back(uint8_t(size >> 8));
    zlib.push_back(uint8_t(~size));
    zlib.push_back(uint8_t(~size >> 8));
    zlib.insert(zlib.end(), rows.begin() + long(done), rows.begin() + long(done + size));
    done += size;
  } while (done < rows.size());
  PutBig32(zlib, Adler32(rows));

  std::vector<uint8_t> header;
  PutBig32(header, uint32_t(image.width));
  PutBig32(header, uint32_t(image.height));
  // 8 bits a channel, RGB (2) or RGBA (6), deflate, adaptive filters, no interlace.
  header.insert(header.end(), {8, uint8_t(alpha ? 6 : 2), 0, 0, 0});

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", zlib);
  PutChunk(png, "IEND", {});
  return png;
}

// The icon directory (reserved 0, type 1 icon, one picture), then the picture's entry: its size
// (0 stands for 256), no palette, one plane, 32 bits a pixel, the PNG's bytes and where they start.
std::vector<uint8_t> EncodeIco(const std::vector<uint8_t>& png, int width, int height) {
  std::vector<uint8_t> ico = {0, 0, 1, 0, 1,  0, uint8_t(width & 0xFF), uint8_t(height & 0xFF),
                              0, 0, 1, 0, 32, 0};
  ico.reserve(22 + png.size());
  const auto putLittle32 = [&ico](uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
      ico.push_back(uint8_t(value >> shift));
  };
  putLittle32(uint32_t(png.size()));
  putLittle32(uint32_t(ico.size() + 4));
  ico.insert(ico.end(), png.begin(), png.end());
  return ico;
}

bool WriteFile(const std::vector<uint8_t>& bytes, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

bool WritePng(const Image& image, const std::vector<uint8_t>& opacity, const std::string& path) {
  return WriteFile(EncodePng(image, opacity), path);
}

Image ScaleNearest(const Image& image, int scale) {
  if (scale < 1) return Image{};
  Image out(image.width * scale, image.height * scale);
  // Division picks the source pixel: at scale 3, columns 0 to 2 read column 0 and 3 to 5 read
  // column 1.
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x)
      out.at(x, y) = image.at(x / scale, y / scale);
  }
  return out;
}

std::vector<uint8_t> ScaleNearest(const std::vector<uint8_t>& opacity, int width, int scale) {
  if (scale < 1 || width < 1) return {};
  // Rounds down, so an incomplete last row is dropped.
  const int height = int(opacity.size() / size_t(width));
  std::vector<uint8_t> out;
  out.reserve(opacity.size() * size_t(scale) * size_t(scale));
  for (int y = 0; y < height * scale; ++y) {
    for (int x = 0; x < width * scale; ++x)
      out.push_back(opacity[size_t(y / scale) * size_t(width) + size_t(x / scale)]);
  }
  return out;
}

}  // namespace kurpo
