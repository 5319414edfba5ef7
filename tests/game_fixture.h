// A game window on the headless platform, for tests that drive the game through its events.
#pragma once

#include <gtest/gtest.h>

#include "platform/headless/headless_platform.h"
#include "shell/game_window.h"
#include "shell/title_menu.h"

namespace kurpo::testing {

class GameTest : public ::testing::Test {
 protected:
  HeadlessPlatform platform{1};
  GameWindow game{platform};

  // Runs the program until the scripted events are used up; false if the program ended instead.
  bool RunUntilIdle() {
    try {
      game.Run();
    } catch (const NoMoreEvents&) {
      return true;
    }
    return false;
  }

  // Answers the first menu with Enter on line 1 or 2 and returns once the game runs.
  void StartGame(int16_t players) {
    game.CreateWindow();
    if (players == 2) platform.QueueKeyDown(WindowId::Title, vk::Down);
    platform.QueueKeyDown(WindowId::Title, vk::Return);
    game.Form_Load();
  }

  // Delivers every queued event, as the window system's loop would.
  void DeliverAll() {
    while (platform.PendingEvents() > 0) {
      try {
        game.DoEvents();
      } catch (const NoMoreEvents&) {
        return;
      }
    }
  }
};

}  // namespace kurpo::testing
