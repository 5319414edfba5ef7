// Our XPM decoder: the game's four pictures come out exactly as SDL_image decodes them, clear
// pixels included; the colour forms the format allows decode to the right pixels; and a picture
// that cannot be read decodes to nothing rather than to a guess.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "assets/assets.h"
#include "draw/raster/image.h"
#include "draw/raster/xpm.h"

namespace kurpo {
namespace {

// SDL_image's decoding as 0x00RRGGBB pixels, and which of them it leaves clear.
struct Reference {
  Image image;
  std::vector<uint8_t> clear;
};

Reference DecodeWithSdlImage(const char* const* xpm) {
  Reference out;
  // SDL_image takes the lines as char** but only reads them.
  SDL_Surface* decoded = IMG_ReadXPMFromArray(const_cast<char**>(xpm));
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
  const struct {
    const char* name;
    const char* const* xpm;
  } pictures[] = {{"enemy", assets::EnemySheet()},
                  {"kurpo", assets::KurpoSheet()},
                  {"title", assets::TitlePicture()},
                  {"icon", assets::WindowIcon()}};
  for (const auto& picture : pictures) {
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

TEST(XpmDecoder, TheIconHasClearPixelsAndTheSheetsHaveNone) {
  std::vector<uint8_t> clear;
  DecodeXpmImage(assets::WindowIcon(), &clear);
  EXPECT_GT(std::count(clear.begin(), clear.end(), 1), 0);
  DecodeXpmImage(assets::EnemySheet(), &clear);
  EXPECT_EQ(std::count(clear.begin(), clear.end(), 1), 0);
}

// Two characters to a pixel, every length of hexadecimal colour, a colour line with more keys
// than the colour one, and "None" in any case.
TEST(XpmDecoder, DecodesEveryColourFormOfThePlainKind) {
  const char* const xpm[] = {
      "3 2 5 2",   "aa c #F80",          "ab c #123456", "ba m white c #ABCDEF012",
      "bb c NONE", "b. c #FEDCBA987654", "aaabba",       "bbb.aa",
  };
  std::vector<uint8_t> clear;
  const Image image = DecodeXpmImage(xpm, &clear);
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 2);
  EXPECT_EQ(image.pixels,
            (std::vector<uint32_t>{0xFF8800, 0x123456, 0xABDE01, 0x000000, 0xFEBA76, 0xFF8800}));
  EXPECT_EQ(clear, (std::vector<uint8_t>{0, 0, 0, 1, 0, 0}));
}

TEST(XpmDecoder, APictureThatCannotBeReadDecodesToNothing) {
  struct Case {
    const char* what;
    std::vector<const char*> lines;
  };
  const Case cases[] = {
      {"no header numbers", {"two by two", "a c #000000", "aa", "aa"}},
      {"no width", {"0 2 1 1", "a c #000000", "", ""}},
      {"five characters a pixel", {"1 1 1 5", "aaaaa c #000000", "aaaaa"}},
      {"a colour by name", {"2 1 1 1", "a c white", "aa"}},
      {"a colour without the colour key", {"2 1 1 1", "a m #000000", "aa"}},
      {"a colour of bad digits", {"2 1 1 1", "a c #00GG00", "aa"}},
      {"a code no colour line gives", {"2 2 1 1", "a c #000000", "aa", "ab"}},
      {"a row too short", {"2 2 1 1", "a c #000000", "aa", "a"}},
      {"a missing colour line", {"2 1 2 1", "a c #000000"}},
  };
  for (const Case& c : cases) {
    std::vector<const char*> lines = c.lines;
    lines.push_back(nullptr);
    std::vector<uint8_t> clear = {1, 2, 3};
    const Image image = DecodeXpmImage(lines.data(), &clear);
    EXPECT_EQ(image.width, 0) << c.what;
    EXPECT_TRUE(image.pixels.empty()) << c.what;
    EXPECT_TRUE(clear.empty()) << c.what;
  }
}

}  // namespace
}  // namespace kurpo
