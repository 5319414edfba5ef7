// The windows' scale: the size they open at on each screen, the keys that step it, and where a
// click on a scaled window lands.
#include "platform/sdl/sdl_scale.h"

#include <gtest/gtest.h>

#include "tests/sdl_key_event.h"

namespace kurpo {
namespace {

TEST(WindowScale, TheGameWindowFitsWithinTwoThirdsOfTheScreen) {
  struct Case {
    int screenW, screenH, scale;
  };
  const Case cases[] = {
      {1024, 768, 1},
      {1920, 1080, 2},
      {2560, 1440, 3},
      {3840, 2160, 4},
      {800, 600, 1},
      {640, 480, 1},
      {0, 0, 1},  // too small even for one: the plain size
      {1280, 1024, 2},
      {1600, 900, 2},
      {5120, 2880, 6},
      // 1200 x 900 is two thirds of 1800 x 1350 exactly; a pixel less of either and it is not.
      {1800, 1350, 3},
      {1799, 1350, 2},
      {1800, 1349, 2},
      // The narrower side decides: a tall screen does not make a wide window.
      {1440, 2560, 2},
      {7680, 1080, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FittingScale(c.screenW, c.screenH, 400, 300), c.scale)
        << c.screenW << " x " << c.screenH;
  }
}

using testing::Key;

TEST(WindowScale, CtrlWithPlusOrMinusStepsTheScale) {
  struct Case {
    SDL_KeyboardEvent key;
    ScaleKey expected;
  };
  const Case cases[] = {
      {Key(SDLK_EQUALS, KMOD_LCTRL), ScaleKey::Larger},
      {Key(SDLK_EQUALS, KMOD_RCTRL | KMOD_LSHIFT), ScaleKey::Larger},
      {Key(SDLK_PLUS, KMOD_LCTRL), ScaleKey::Larger},
      {Key(SDLK_KP_PLUS, KMOD_RCTRL | KMOD_NUM), ScaleKey::Larger},
      {Key(SDLK_MINUS, KMOD_LCTRL), ScaleKey::Smaller},
      {Key(SDLK_KP_MINUS, KMOD_LCTRL), ScaleKey::Smaller},
      {Key(SDLK_EQUALS, KMOD_LCTRL, 1), ScaleKey::Swallow},
      {Key(SDLK_KP_MINUS, KMOD_LCTRL, 1), ScaleKey::Swallow},
      // Without Ctrl they are the game's keys (the keypad's + and - among the play keys' row).
      {Key(SDLK_EQUALS, KMOD_NONE), ScaleKey::None},
      {Key(SDLK_KP_PLUS, KMOD_NUM), ScaleKey::None},
      {Key(SDLK_MINUS, KMOD_LSHIFT), ScaleKey::None},
      {Key(SDLK_KP_MINUS, KMOD_LALT), ScaleKey::None},
      {Key(SDLK_SPACE, KMOD_LCTRL), ScaleKey::None},
      {Key(SDLK_0, KMOD_LCTRL), ScaleKey::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyScaleKey(c.key), c.expected)
        << SDL_GetKeyName(c.key.keysym.sym) << " mod " << c.key.keysym.mod << " repeat "
        << int(c.key.repeat);
  }
}

TEST(WindowScale, AClickLandsOnTheImagePixelUnderIt) {
  struct Case {
    int x, y, windowW, windowH, imageW, imageH;
    SDL_Point expected;
  };
  const Case cases[] = {
      // The menu at 1, 2 and 3: the top-left corner of its first line at (76, 168).
      {76, 168, 255, 239, 255, 239, {76, 168}},
      {152, 336, 510, 478, 255, 239, {76, 168}},
      {153, 337, 510, 478, 255, 239, {76, 168}},
      {151, 335, 510, 478, 255, 239, {75, 167}},
      {228, 504, 765, 717, 255, 239, {76, 168}},
      {764, 716, 765, 717, 255, 239, {254, 238}},
      // The game window at 3, and the same scale on a fullscreen 1920 x 1080 with margins.
      {0, 0, 1200, 900, 400, 300, {0, 0}},
      {1199, 899, 1200, 900, 400, 300, {399, 299}},
      {360, 90, 1920, 1080, 400, 300, {0, 0}},
      {359, 89, 1920, 1080, 400, 300, {-1, -1}},
      {0, 0, 1920, 1080, 400, 300, {-120, -30}},
      {1560, 990, 1920, 1080, 400, 300, {400, 300}},
  };
  for (const Case& c : cases) {
    const SDL_Point point = ImagePoint(c.x, c.y, c.windowW, c.windowH, c.imageW, c.imageH);
    EXPECT_EQ(point.x, c.expected.x)
        << c.x << "," << c.y << " in " << c.windowW << "x" << c.windowH;
    EXPECT_EQ(point.y, c.expected.y)
        << c.x << "," << c.y << " in " << c.windowW << "x" << c.windowH;
  }
}

}  // namespace
}  // namespace kurpo
