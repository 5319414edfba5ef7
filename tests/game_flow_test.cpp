// The flow between menu and game: exit, a start, the pause, ticks, and the way back to the menu.
#include <vector>

#include "shell/input_sample.h"
#include "tests/game_fixture.h"

namespace kurpo::testing {
namespace {

using GameFlowTest = GameTest;

TEST_F(GameFlowTest, ExitInTheFirstMenuEndsWithoutAGame) {
  platform.QueueTimer(3);
  platform.QueueKeyDown(WindowId::Title, vk::Down);
  platform.QueueKeyDown(WindowId::Title, vk::Down);
  platform.QueueKeyDown(WindowId::Title, vk::Return);
  platform.QueueTimer(3);
  // A value no expected ending carries, so a Run that simply returns cannot pass for an exit with
  // status 0.
  int status = -1;
  try {
    game.Run();
  } catch (const ProgramEnded& ended) {
    status = ended.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(game.Player, 3);
  EXPECT_EQ(platform.seedings, 0) << "no game was ever reset";
  EXPECT_EQ(game.ScrollX, 0);
  EXPECT_EQ(platform.sleptMilliseconds, 1000) << "EXIT pauses like the other lines";
  EXPECT_TRUE(platform.IsWindowShown(WindowId::Game)) << "and shows the game window before it ends";
}

// A reset leaves FoamCount at 45 and a tick that plays adds one, so the count tells how many ticks
// got through. The two timer events ahead of the Enter must leave it at 45.
TEST_F(GameFlowTest, ChoosingOnePlayerStartsAGameAndTheTimerTicks) {
  game.CreateWindow();
  platform.QueueTimer(2);  // while the menu waits: nothing happens
  // The Enter has to be queued before Form_Load, which works through the menu's events and comes
  // back only once a game runs.
  platform.QueueKeyDown(WindowId::Title, vk::Return);
  game.Form_Load();
  EXPECT_EQ(game.FoamCount, 45) << "the menu's timer events played no tick";
  platform.QueueTimer(3);
  DeliverAll();
  EXPECT_EQ(game.Player, 1);
  EXPECT_EQ(game.Running, True);
  EXPECT_EQ(game.P_Exe, True);
  EXPECT_EQ(platform.seedings, 1);
  EXPECT_EQ(game.FoamCount, 45 + 3) << "three ticks after the reset";
  EXPECT_TRUE(platform.IsWindowShown(WindowId::Game));
  EXPECT_FALSE(platform.WindowExists(WindowId::Title));
  const WindowStyle& style = platform.Style(WindowId::Game);
  EXPECT_STREQ(style.caption, "Kurpo");
  EXPECT_EQ(style.width, 400);
  EXPECT_EQ(style.height, 300);
  EXPECT_FALSE(style.borderless);
}

// Controls held by touch join the keys in the tick's record, each seat's as its player's, and only
// for the seats of the game: a 1-player game reads no second seat.
TEST_F(GameFlowTest, ControlsHeldByTouchJoinTheKeysInTheRecordForTheSeatsInPlay) {
  const uint8_t rightAndBlow = ControlBit(Control::Right) | ControlBit(Control::Blow);
  struct Case {
    int16_t players;
    uint8_t first, second;
    bool keyY;  // player 1's Up by key
    uint16_t want;
  };
  const Case cases[] = {
      {1, rightAndBlow, 0, false,
       uint16_t(InputBit(0, Control::Right) | InputBit(0, Control::Blow))},
      {1, 0, ControlBit(Control::Up), false, 0},
      {1, ControlBit(Control::Down), 0, true,
       uint16_t(InputBit(0, Control::Down) | InputBit(0, Control::Up))},
      {2, ControlBit(Control::Left), rightAndBlow, false,
       uint16_t(InputBit(0, Control::Left) | InputBit(1, Control::Right) |
                InputBit(1, Control::Blow))},
      // Bits past the five controls mean nothing.
      {2, 0xE0, 0xE0 | ControlBit(Control::Up), false, InputBit(1, Control::Up)},
  };
  for (const Case& c : cases) {
    HeadlessPlatform machine;
    machine.SetControlsHeld(0, c.first);
    machine.SetControlsHeld(1, c.second);
    machine.SetKeyHeld(vk::Y, c.keyY);
    EXPECT_EQ(SampleInput(c.players, machine).Held, c.want)
        << c.players << " players, " << int(c.first) << " and " << int(c.second);
  }
  // The game's own tick reads them so.
  StartGame(1);
  platform.SetControlsHeld(0, rightAndBlow);
  platform.QueueTimer(1);
  DeliverAll();
  EXPECT_EQ(game.Input.Held, uint16_t(InputBit(0, Control::Right) | InputBit(0, Control::Blow)));
}

TEST_F(GameFlowTest, TheProgramRunsTheMenuThenTheGameInItsEventLoop) {
  platform.QueueKeyDown(WindowId::Title, vk::Down);
  platform.QueueKeyDown(WindowId::Title, vk::Return);
  EXPECT_TRUE(RunUntilIdle());
  EXPECT_EQ(game.Player, 2);
  EXPECT_EQ(game.Running, True);
  EXPECT_GT(platform.RepaintCount(WindowId::Title), 0);
  // No timer event was queued, so this single repaint cannot have come from a tick.
  EXPECT_EQ(platform.RepaintCount(WindowId::Game), 1) << "the fresh sea goes on the screen at once";
}

TEST_F(GameFlowTest, SpaceTogglesThePauseOnlyWhileTheGameWindowIsShown) {
  game.CreateWindow();
  platform.QueueKeyDown(WindowId::Game, vk::Space);   // the game window is hidden: never delivered
  platform.QueueKeyDown(WindowId::Title, vk::Space);  // the menu ignores Space
  platform.QueueKeyDown(WindowId::Title, vk::Return);
  game.Form_Load();
  // Had either early Space been held back and applied to the new game, it would have paused it and
  // Running would be False here.
  ASSERT_EQ(game.Running, True);
  EXPECT_EQ(game.title(), nullptr);

  platform.QueueKeyDown(WindowId::Game, vk::Space);
  platform.QueueTimer(4);
  DeliverAll();
  EXPECT_EQ(game.Running, False);
  EXPECT_EQ(game.FoamCount, 45) << "a paused game does not tick";

  // Events play in queue order: Space resumes, two ticks take the count from 45 to 47, two Spaces
  // pause and resume, and the last tick makes 48.
  platform.QueueKeyDown(WindowId::Game, vk::Space);
  platform.QueueTimer(2);
  platform.QueueKeyDown(WindowId::Game, vk::Space);
  platform.QueueKeyDown(WindowId::Game, vk::Space);  // every new press toggles again
  platform.QueueTimer(1);
  DeliverAll();
  EXPECT_EQ(game.Running, True);
  EXPECT_EQ(game.FoamCount, 45 + 3);
}

// The platform hears when ticks matter, so that it can sleep through the menu and the pause; a
// tick that some platform sends anyway still plays nothing then.
TEST_F(GameFlowTest, TheGameWantsTicksExactlyWhileItRuns) {
  game.CreateWindow();
  std::vector<bool> wantedAtMenuChoices;
  // The program sleeps once after a menu choice, before the game starts, so the hook samples
  // TicksWanted at that moment, one entry per menu.
  platform.onSleep = [&](int) { wantedAtMenuChoices.push_back(platform.TicksWanted()); };
  platform.QueueKeyDown(WindowId::Title, vk::Return);
  game.Form_Load();
  EXPECT_TRUE(platform.TicksWanted()) << "a new game runs";

  struct Step {
    int key;
    bool wanted;
    const char* what;
  };
  // The order matters, since each key acts on the state the previous one left. Esc pauses only a
  // running game, and the last row leaves it paused for the checks below.
  const Step steps[] = {{vk::Space, false, "Space pauses"},
                        {vk::Space, true, "Space resumes"},
                        {vk::Escape, false, "Esc pauses"},
                        {vk::Space, true, "Space resumes after Esc"},
                        {vk::Escape, false, "Esc pauses again"}};
  for (const Step& step : steps) {
    platform.QueueKeyDown(WindowId::Game, step.key);
    DeliverAll();
    EXPECT_EQ(platform.TicksWanted(), step.wanted) << step.what;
    EXPECT_EQ(game.Running == True, step.wanted) << step.what;
  }

  const int16_t foam = game.FoamCount;
  // Calling the handler directly gets a tick to the game whether or not the platform would send
  // one.
  game.Tim_mainO_Timer();
  EXPECT_EQ(game.FoamCount, foam) << "a paused game ignores a tick that comes anyway";

  // A second Esc leaves for the menu, which wants no ticks until its choice starts a game.
  platform.QueueKeyDown(WindowId::Game, vk::Escape);
  // The menu's Enter can wait in the queue already, because the Esc ahead of it brings the menu
  // back first.
  platform.QueueKeyDown(WindowId::Title, vk::Return);
  DeliverAll();
  EXPECT_EQ(wantedAtMenuChoices, (std::vector<bool>{false, false}));
  EXPECT_TRUE(platform.TicksWanted()) << "the second game runs";
}

TEST_F(GameFlowTest, EndOfGameReturnsToTheMenuInsideTheTickAndTheNewGameTicksOn) {
  StartGame(1);
  platform.QueueTimer(1);
  DeliverAll();
  ASSERT_EQ(game.FoamCount, 46);

  // Every player out and GAME OVER shown long enough: the next tick goes back to the menu.
  game.PlayersOut = game.Player;
  game.EndCount = 30;
  // The flags start opposite to what is expected, so a hook that never runs fails the test.
  int menusSeen = 0;
  bool gameHiddenDuringMenu = false;
  bool runningDuringMenu = true;
  platform.onSleep = [&](int) {
    ++menusSeen;
    gameHiddenDuringMenu = !platform.IsWindowShown(WindowId::Game);
    runningDuringMenu = game.Running == True;
  };
  // This tick opens the menu and is still under way while the menu uses up the events queued
  // behind it. The reset sets FoamCount to 45, and an old tick that carried on afterwards would
  // make it 46.
  platform.QueueTimer(1);
  platform.QueueTimer(2);  // while the new menu waits
  platform.QueueKeyDown(WindowId::Title, vk::Down);
  platform.QueueKeyDown(WindowId::Title, vk::Return);
  DeliverAll();
  EXPECT_EQ(game.FoamCount, 45) << "the interrupted tick ends without touching the new world";
  platform.QueueTimer(1);
  DeliverAll();

  EXPECT_EQ(menusSeen, 1);
  EXPECT_TRUE(gameHiddenDuringMenu);
  EXPECT_FALSE(runningDuringMenu);
  EXPECT_TRUE(platform.IsWindowShown(WindowId::Game));
  EXPECT_EQ(game.Player, 2) << "the second menu chose two players";
  EXPECT_EQ(game.Running, True);
  EXPECT_EQ(game.PlayersOut, 0);
  EXPECT_EQ(game.EndCount, 0);
  // One seeding for each game started, the first by StartGame and the second by the menu inside
  // the tick.
  EXPECT_EQ(platform.seedings, 2);
  EXPECT_EQ(game.FoamCount, 46) << "the next timer event plays the first tick of the new game";
}

TEST_F(GameFlowTest, ClosingEitherWindowEndsTheProgram) {
  for (WindowId window : {WindowId::Title, WindowId::Game}) {
    // Each round needs its own platform and program, because the first round ends its program. The
    // platform is declared first since the program refers to it.
    HeadlessPlatform machine;
    GameWindow program(machine);
    // Only the game window's round presses Enter, so in the other the Close arrives while the menu
    // is still waiting.
    if (window == WindowId::Game) machine.QueueKeyDown(WindowId::Title, vk::Return);
    machine.QueueTimer(1);
    machine.QueueEvent(Event{EventType::Close, window});
    machine.QueueTimer(1);
    // If the Close were ignored, the events would run out, NoMoreEvents would be swallowed below
    // and status would stay -1, failing the check.
    int status = -1;
    try {
      program.Run();
    } catch (const ProgramEnded& ended) {
      status = ended.status;
    } catch (const NoMoreEvents&) {
    }
    EXPECT_EQ(status, 0) << (window == WindowId::Game ? "game window" : "menu");
  }
}

}  // namespace
}  // namespace kurpo::testing
