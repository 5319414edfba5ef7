// The pause as the player meets it: Space held down, Esc and Esc again, and a window the player
// has turned away from.
#include "tests/game_fixture.h"

#include <vector>

namespace kurpo::testing {
namespace {

class PauseTest : public GameTest {
 protected:
  void SetUp() override {
    StartGame(1);
    platform.QueueTimer(1);
    DeliverAll();
    ASSERT_EQ(game.FoamCount, 46);
  }

  // Ticks that reach the world, counted by the foam, which grows by one each tick.
  int TicksPlayed(int timers) {
    const int before = game.FoamCount;
    platform.QueueTimer(timers);
    DeliverAll();
    return game.FoamCount - before;
  }

  void Press(int keyCode, int repeats = 0) {
    platform.QueueKeyDown(WindowId::Game, keyCode);
    for (int i = 0; i < repeats; ++i)
      platform.QueueKeyDown(WindowId::Game, keyCode, true);
    DeliverAll();
  }
};

// A key held for two seconds sends some fifty repeats; however many there are, they count for
// nothing, and every new press counts once.
TEST_F(PauseTest, SpaceHeldDownTogglesOnce) {
  struct Case {
    int repeats;
    int presses;
    int16_t running;
  };
  const std::vector<Case> cases = {
      {1, 1, False}, {2, 1, False}, {49, 1, False}, {50, 1, False}, {50, 2, True}, {7, 3, False},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(game.Running, True);
    for (int p = 0; p < c.presses; ++p)
      Press(vk::Space, c.repeats);
    EXPECT_EQ(game.Running, c.running) << c.presses << " presses, " << c.repeats << " repeats";
    if (game.Running == False) Press(vk::Space);
  }
}

// The menu walks on a held arrow: its repeats still move the line, one each.
TEST(PauseMenuTest, TheMenusKeysStillRepeat) {
  HeadlessPlatform platform{1};
  GameWindow game{platform};
  game.CreateWindow();
  platform.QueueKeyDown(WindowId::Title, vk::Down);
  platform.QueueKeyDown(WindowId::Title, vk::Down, true);
  platform.QueueKeyDown(WindowId::Title, vk::Down, true);
  platform.QueueKeyDown(WindowId::Title, vk::Down, true);
  platform.QueueKeyDown(WindowId::Title, vk::Return);
  game.Form_Load();
  EXPECT_EQ(game.Player, 2) << "four downs from line 1 wrap round to line 2";
}

TEST_F(PauseTest, EscPausesAndAsksAndEscAgainGoesBackToTheMenu) {
  Press(vk::Escape);
  EXPECT_EQ(game.Running, False);
  EXPECT_TRUE(game.LeaveAsked());
  EXPECT_EQ(platform.silences, 1) << "the pause is a quiet one, as with Space";
  EXPECT_EQ(TicksPlayed(5), 0);
  EXPECT_TRUE(platform.IsWindowShown(WindowId::Game));
  EXPECT_EQ(game.title(), nullptr) << "one Esc does not leave";

  // The second Esc brings the menu back inside its key event, as the last caption of a game does;
  // the menu waits with the game window hidden and no tick played.
  bool gameHidden = false;
  int16_t runningDuringMenu = True;
  platform.onSleep = [&](int) {
    gameHidden = !platform.IsWindowShown(WindowId::Game);
    runningDuringMenu = game.Running;
  };
  platform.QueueKeyDown(WindowId::Game, vk::Escape);
  platform.QueueTimer(3);
  platform.QueueKeyDown(WindowId::Title, vk::Escape);  // Esc in the menu does nothing
  platform.QueueKeyDown(WindowId::Title, vk::Down);
  platform.QueueKeyDown(WindowId::Title, vk::Return);
  DeliverAll();
  EXPECT_TRUE(gameHidden);
  EXPECT_EQ(runningDuringMenu, False);
  EXPECT_EQ(game.Player, 2) << "the menu took Down and Enter, and Esc changed nothing";
  EXPECT_EQ(platform.seedings, 2) << "a new game was reset";
  EXPECT_EQ(game.Running, True);
  EXPECT_FALSE(game.LeaveAsked()) << "the new game starts with nothing asked";
  EXPECT_EQ(game.FoamCount, 45);
  EXPECT_EQ(TicksPlayed(2), 2);
  Press(vk::Escape);
  EXPECT_EQ(game.title(), nullptr) << "the new game's first Esc pauses again, it does not leave";
}

TEST_F(PauseTest, EscInTheMenuDoesNothing) {
  HeadlessPlatform machine{1};
  GameWindow program{machine};
  program.CreateWindow();
  machine.QueueKeyDown(WindowId::Title, vk::Escape);
  machine.QueueKeyDown(WindowId::Title, vk::Escape);
  machine.QueueTimer(2);
  program.DoEvents();  // nothing waits for a menu yet
  machine.QueueKeyDown(WindowId::Title, vk::Escape);
  machine.QueueKeyDown(WindowId::Title, vk::Escape);
  machine.QueueKeyDown(WindowId::Title, vk::Return);
  program.Form_Load();
  EXPECT_EQ(program.Player, 1) << "the first line is still the red one";
  EXPECT_EQ(machine.sleptMilliseconds, 1000) << "exactly one choice was made";
  EXPECT_EQ(program.Running, True);
}

// Whatever paused the game, Space resumes it and forgets the Esc; one Esc after that pauses again.
TEST_F(PauseTest, SpaceResumesAnEscPauseAndEscNeedsTwoPressesAgain) {
  Press(vk::Escape);
  Press(vk::Space);
  EXPECT_EQ(game.Running, True);
  EXPECT_FALSE(game.LeaveAsked());
  EXPECT_EQ(TicksPlayed(2), 2);
  Press(vk::Escape);
  EXPECT_EQ(game.Running, False);
  EXPECT_EQ(game.title(), nullptr);
}

// In a pause that Space or the window going away made, Esc first asks, and only a second one
// leaves; a held Esc asks once and never leaves.
TEST_F(PauseTest, EscInAPauseOfAnotherKindAsksFirst) {
  for (const Event& pause : {Event{EventType::KeyDown, WindowId::Game, vk::Space},
                             Event{EventType::Away, WindowId::Game}}) {
    platform.QueueEvent(pause);
    DeliverAll();
    ASSERT_EQ(game.Running, False);
    EXPECT_FALSE(game.LeaveAsked());
    Press(vk::Escape, 30);
    EXPECT_TRUE(game.LeaveAsked());
    EXPECT_EQ(game.title(), nullptr) << "held Esc repeats do not leave";
    Press(vk::Space);
    ASSERT_EQ(game.Running, True);
  }
}

TEST_F(PauseTest, AWindowTurnedAwayFromPausesUntilSpace) {
  platform.QueueEvent(Event{EventType::Away, WindowId::Game});
  DeliverAll();
  EXPECT_EQ(game.Running, False);
  EXPECT_EQ(platform.silences, 1);
  EXPECT_FALSE(game.LeaveAsked());
  // Coming back (focus regained, window restored) is no event of the game's: it stays paused,
  // and a second going away does not flip it back.
  platform.QueueEvent(Event{EventType::Away, WindowId::Game});
  EXPECT_EQ(TicksPlayed(10), 0);
  EXPECT_EQ(game.Running, False);
  Press(vk::Space);
  EXPECT_EQ(game.Running, True);
  EXPECT_EQ(TicksPlayed(3), 3);
}

TEST_F(PauseTest, GoingAwayKeepsAnAskedEscAndTheMenuIsNeverPausedByIt) {
  Press(vk::Escape);
  platform.QueueEvent(Event{EventType::Away, WindowId::Game});
  DeliverAll();
  EXPECT_TRUE(game.LeaveAsked()) << "the sign still says that Esc again leaves";

  // The menu that the second Esc brings back going away, and the hidden game window's going away
  // while the menu waits, change nothing: the next game runs from its first tick.
  int menus = 0;
  platform.onSleep = [&](int) { ++menus; };
  platform.QueueKeyDown(WindowId::Game, vk::Escape);
  platform.QueueEvent(Event{EventType::Away, WindowId::Title});
  platform.QueueEvent(Event{EventType::Away, WindowId::Game});
  platform.QueueKeyDown(WindowId::Title, vk::Return);
  DeliverAll();
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(game.Running, True);
  EXPECT_EQ(TicksPlayed(2), 2);
}

// The menu shows the game window before it hands over, so a key pressed during its one-second
// pause reaches the game window before the new game has begun: the new game still starts running,
// with no sign and nothing asked.
TEST(PauseHandOverTest, EscOrSpaceDuringTheMenusPauseDoesNotCarryIntoTheNewGame) {
  for (int key : {vk::Escape, vk::Space}) {
    HeadlessPlatform platform{1};
    GameWindow game{platform};
    game.CreateWindow();
    platform.QueueKeyDown(WindowId::Title, vk::Return);
    platform.QueueKeyDown(WindowId::Game, key);  // waits behind the menu's pause
    game.Form_Load();
    EXPECT_EQ(game.Running, True) << key;
    EXPECT_FALSE(game.LeaveAsked()) << key;
    EXPECT_EQ(&platform.Shown(WindowId::Game), &platform.WindowImage(WindowId::Game)) << key;
  }
}

}  // namespace
}  // namespace kurpo::testing
