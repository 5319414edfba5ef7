// Our XPM decoder beside SDL_image's: the game's four pictures come out exactly as SDL_image
// decodes them, clear pixels included. The decoder's own tests are in xpm_decode_test.cpp.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "assets/assets.h"
#include "draw/raster/image.h"
#include "draw/raster/xpm.h"
#include "tests/game_pictures.h"

namespace kurpo {
namespace {

// SDL_image's decoding as 0x00RRGGBB pixels, and which of them it leaves clear.
struct Reference {
  Image image;
  std::vector<uint8_t> clear;
};

Reference DecodeWithSdlImage(XpmLines xpm) {
  Reference out;
  // SDL_image takes the lines as char** but only reads them.
  SDL_Surface* decoded = IMG_ReadXPMFromArray(const_cast<char**>(xpm.data()));
  if (decoded == nullptr) return out;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(decoded);
  if (argb == nullptr) return out;
  out.image = Image(argb->w, argb->h);
  out.clear.resize(size_t(argb->w) * size_t(argb->h));
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        size_t(y) * size_t(argb->pitch));
    for (int x = 0; x < argb->w; ++x) {
      const bool clear = (row[x] >> 24) == 0;
      out.clear[size_t(y) * size_t(argb->w) + size_t(x)] = clear ? 1 : 0;
      out.image.at(x, y) = row[x] & 0xFFFFFF;
    }
  }
  SDL_FreeSurface(argb);
  return out;
}

TEST(XpmDecoder, TheGamesPicturesComeOutAsSdlImageDecodesThem) {
  for (const auto& picture : testing::GamePictures()) {
    const Reference expected = DecodeWithSdlImage(picture.xpm);
    ASSERT_GT(expected.image.width, 0) << picture.name << ": " << IMG_GetError();
    std::vector<uint8_t> clear;
    const Image ours = DecodeXpmImage(picture.xpm, &clear);
    ASSERT_EQ(ours.width, expected.image.width) << picture.name;
    ASSERT_EQ(ours.height, expected.image.height) << picture.name;
    size_t differing = 0;
    for (size_t i = 0; i < ours.pixels.size(); ++i)
      differing += ours.pixels[i] != expected.image.pixels[i] || clear[i] != expected.clear[i];
    EXPECT_EQ(differing, 0U) << picture.name;
  }
}

}  // namespace
}  // namespace kurpo
