// The desktop platform on SDL's dummy video and sound drivers, with the game window made: the
// display and the ticks of a real one, with nothing on a screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/sdl/sdl_platform.h"

namespace kurpo::testing {

class SdlDummyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform = CreateSdlPlatform();
    ASSERT_NE(platform, nullptr);
    WindowStyle style;
    style.caption = "Kurpo";
    style.width = 400;
    style.height = 300;
    platform->CreateWindow(WindowId::Game, style);
  }
  void TearDown() override {
    platform.reset();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
  }

  std::unique_ptr<Platform> platform;
};

}  // namespace kurpo::testing
