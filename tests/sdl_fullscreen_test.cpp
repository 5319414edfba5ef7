// Fullscreen: the keys that toggle it, and the frame at a whole-number scale, centred on black.
#include "platform/sdl/sdl_fullscreen.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/sdl_key_event.h"

namespace kurpo {
namespace {

// The pitch counts bytes and may exceed width times four, so the row offset is added before the
// cast to 32-bit pixels. The surface must be 32 bits per pixel and y within its height, as nothing
// is checked here.
uint32_t* Row(SDL_Surface* surface, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                     ptrdiff_t(y) * surface->pitch);
}

using testing::Key;

TEST(Fullscreen, F11AndAltEnterBelongToTheWindow) {
  struct Case {
    SDL_KeyboardEvent key;
    WindowKey expected;
  };
  // A third argument of 1 marks an auto-repeat: it is swallowed, so holding the keys down does not
  // flip the window back and forth.
  const Case cases[] = {
      {Key(SDLK_F11), WindowKey::ToggleFullscreen},
      {Key(SDLK_F11, KMOD_LSHIFT), WindowKey::ToggleFullscreen},
      {Key(SDLK_F11, KMOD_NONE, 1), WindowKey::Swallow},
      {Key(SDLK_RETURN, KMOD_LALT), WindowKey::ToggleFullscreen},
      {Key(SDLK_KP_ENTER, KMOD_RALT), WindowKey::ToggleFullscreen},
      {Key(SDLK_RETURN, KMOD_LALT, 1), WindowKey::Swallow},
      {Key(SDLK_RETURN), WindowKey::Game},
      {Key(SDLK_RETURN, KMOD_LCTRL), WindowKey::Game},
      {Key(SDLK_SPACE, KMOD_LALT), WindowKey::Game},
      {Key(SDLK_F10), WindowKey::Game},
      {Key(SDLK_LALT, KMOD_LALT), WindowKey::Game},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyWindowKey(c.key), c.expected)
        << SDL_GetKeyName(c.key.keysym.sym) << " mod " << c.key.keysym.mod << " repeat "
        << int(c.key.repeat);
  }
}

TEST(Fullscreen, FrameTakesTheLargestWholeScaleCentred) {
  struct Case {
    int w, h;
    SDL_Rect expected;
  };
  // At 1024 x 768 both sides hold the frame twice, giving 800 x 600 with margins of 224 / 2 = 112
  // and 168 / 2 = 84. Odd leftovers round down: 799 - 400 leaves 399, so x is 199.
  const Case cases[] = {
      {400, 300, {0, 0, 400, 300}},       {1024, 768, {112, 84, 800, 600}},
      {1920, 1080, {360, 90, 1200, 900}}, {1280, 1024, {40, 62, 1200, 900}},
      {799, 599, {199, 149, 400, 300}},   {3840, 2160, {520, 30, 2800, 2100}},
      {320, 240, {-40, -30, 400, 300}},  // too small for the frame: plain size, its middle shown
  };
  for (const Case& c : cases) {
    const SDL_Rect got = ScaledFrame(c.w, c.h, 400, 300);
    EXPECT_TRUE(got.x == c.expected.x && got.y == c.expected.y && got.w == c.expected.w &&
                got.h == c.expected.h)
        << c.w << "x" << c.h << " gives " << got.w << "x" << got.h << "+" << got.x << "+" << got.y;
  }
}

// Every screen pixel is the frame pixel of its block, or black outside the frame.
TEST(Fullscreen, EveryBlockIsOneFramePixel) {
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(frame, nullptr) << SDL_GetError();
  uint32_t seed = 12345;
  for (int y = 0; y < frame->h; ++y) {
    auto* row = Row(frame, y);
    for (int x = 0; x < frame->w; ++x) {
      // The fixed seed and wrapping unsigned arithmetic give the same noise on each run, so a
      // frame drawn a pixel off shows up as mismatches.
      seed = seed * 1664525u + 1013904223u;
      row[x] = (seed >> 8) & 0xFFFFFF;
    }
  }
  // On 1366 x 768 the width would allow scale 3 but the height only 2, so the side margins grow to
  // 283.
  for (const auto& [w, h] : {std::pair{1024, 768}, std::pair{1366, 768}, std::pair{1920, 1080}}) {
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(screen, nullptr) << SDL_GetError();
    SDL_FillRect(screen, nullptr, 0xFFFFFF);  // what was there before must go
    ASSERT_TRUE(PresentScaled(frame, screen)) << SDL_GetError();
    const SDL_Rect place = ScaledFrame(w, h, 400, 300);
    const int scale = place.w / 400;
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
      const auto* row = Row(screen, y);
      for (int x = 0; x < w; ++x) {
        // The right and bottom edges are exclusive: with x 112 and width 800, column 911 is inside
        // and 912 is black.
        const bool inside =
            x >= place.x && x < place.x + place.w && y >= place.y && y < place.y + place.h;
        uint32_t expected = 0;
        if (inside) {
          // At scale 2 with x 112, columns 112 and 113 both read frame column 0, and 911 reads
          // 399.
          const int fx = (x - place.x) / scale;
          const int fy = (y - place.y) / scale;
          expected = Row(frame, fy)[fx];
        }
        // RGB888 leaves the top byte unused, so it is masked off. Counting mismatches gives one
        // message per screen instead of one per pixel.
        if ((row[x] & 0xFFFFFF) != expected) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "screen " << w << "x" << h << " at scale " << scale;
    SDL_FreeSurface(screen);
  }
  SDL_FreeSurface(frame);
}

}  // namespace
}  // namespace kurpo
