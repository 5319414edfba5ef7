// The icon's PNG writer: what it writes reads back, pixel for pixel, through SDL_image's reader.
#include "tools/png_writer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

namespace kurpo {
namespace {

// The seed is fixed, so each run gets the same pixels, and the unsigned product wraps as intended.
// The lowest bits of such a generator repeat quickly, hence the shift; the mask leaves the top
// byte clear for the opacity that the tests add.
Image Pattern(int w, int h) {
  Image image(w, h);
  uint32_t seed = 99;
  for (uint32_t& pixel : image.pixels) {
    seed = seed * 1664525u + 1013904223u;
    pixel = (seed >> 8) & 0xFFFFFF;
  }
  return image;
}

// Reads the PNG back as 0xAARRGGBB per pixel.
std::vector<uint32_t> Decode(const std::vector<uint8_t>& png, int& w, int& h) {
  // SDL reads straight from the vector's memory without copying it, so png has to outlive this
  // call; the 1 makes the loader close the stream, also on failure.
  SDL_Surface* read = IMG_LoadTyped_RW(SDL_RWFromConstMem(png.data(), int(png.size())), 1, "PNG");
  if (read == nullptr) {
    ADD_FAILURE() << IMG_GetError();
    // w and h stay as the caller set them, 0 in these tests, so the size checks fail too.
    return {};
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(read);
  w = argb->w;
  h = argb->h;
  std::vector<uint32_t> out;
  for (int y = 0; y < h; ++y) {
    // Rows are stepped by pitch, in bytes, since a surface may pad its rows beyond w pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(argb->pixels) +
                                                        ptrdiff_t(y) * argb->pitch);
    out.insert(out.end(), row, row + w);
  }
  SDL_FreeSurface(argb);
  return out;
}

TEST(PngWriter, RgbImageReadsBackExactly) {
  // 200 x 120 takes 72120 bytes of rows: more than one stored block.
  for (const auto& [w, h] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{200, 120}}) {
    const Image image = Pattern(w, h);
    int rw = 0;
    int rh = 0;
    // At 200 x 120 each row is a filter byte and 600 colour bytes, and 120 x 601 = 72120 exceeds
    // the 65535 that a stored block can hold.
    const std::vector<uint32_t> back = Decode(EncodePng(image), rw, rh);
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    // Counted and checked once, so that a broken writer gives one message and not thousands.
    int wrong = 0;
    for (size_t i = 0; i < back.size(); ++i)
      wrong += back[i] != (0xFF000000u | image.pixels[i]) ? 1 : 0;
    EXPECT_EQ(wrong, 0) << w << "x" << h;
  }
}

TEST(PngWriter, OpacityReadsBackAndScalesWithTheImage) {
  Image image = Pattern(3, 2);
  const std::vector<uint8_t> opacity = {255, 0, 255, 0, 255, 128};
  const Image big = ScaleNearest(image, 4);
  const std::vector<uint8_t> bigOpacity = ScaleNearest(opacity, 3, 4);
  ASSERT_EQ(big.width, 12);
  ASSERT_EQ(big.height, 8);
  ASSERT_EQ(bigOpacity.size(), 96u);
  int w = 0;
  int h = 0;
  const std::vector<uint32_t> back = Decode(EncodePng(big, bigOpacity), w, h);
  ASSERT_EQ(back.size(), 96u);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Pixel (9, 5) of the large image comes from column 2, row 1, which is index 5, the
      // half-opaque one.
      const size_t source = size_t(y / 4) * 3 + size_t(x / 4);
      const uint32_t expected = uint32_t(opacity[source]) << 24 | image.pixels[source];
      EXPECT_EQ(back[size_t(y) * 12 + size_t(x)], expected) << x << "," << y;
    }
  }
}

// The icon file holds one picture, the PNG as it was given, at the offset its entry names; 256
// is written as 0, as the format wants.
TEST(PngWriter, IconFileHoldsThePngItNames) {
  for (const int size : {32, 256}) {
    const std::vector<uint8_t> png = EncodePng(Pattern(size, size));
    const std::vector<uint8_t> ico = EncodeIco(png, size, size);
    // 6 bytes of header and 16 for the single entry come before the PNG.
    ASSERT_EQ(ico.size(), 22 + png.size());
    EXPECT_EQ(std::vector<uint8_t>(ico.begin(), ico.begin() + 6),
              (std::vector<uint8_t>{0, 0, 1, 0, 1, 0}));
    EXPECT_EQ(ico[6], size & 0xFF);
    EXPECT_EQ(ico[7], size & 0xFF);
    const auto little = [&ico](size_t at) {
      return uint32_t(ico[at]) | uint32_t(ico[at + 1]) << 8 | uint32_t(ico[at + 2]) << 16 |
             uint32_t(ico[at + 3]) << 24;
    };
    EXPECT_EQ(little(14), png.size());
    // Fatal on failure, because the slice below relies on this offset.
    ASSERT_EQ(little(18), 22u);
    int w = 0;
    int h = 0;
    const std::vector<uint8_t> inside(ico.begin() + 22, ico.end());
    EXPECT_EQ(Decode(inside, w, h).size(), size_t(size * size));
    EXPECT_EQ(w, size);
  }
}

}  // namespace
}  // namespace kurpo
