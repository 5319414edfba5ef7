// The title menu: moving the red line, choosing by key or click, and the pause before hand-over.
#include <vector>

#include "tests/game_fixture.h"

namespace kurpo::testing {
namespace {

// Checks the title menu at two levels. The key tests build a menu and call its key handler
// directly, while the choice tests queue clicks and keys first and then run the program through
// Form_Load, which handles them until a choice is made or the program ends. What the menu looks
// like during the pause is copied into a PauseView by a sleep hook, because the menu has destroyed
// itself by the time Form_Load returns.
struct KeysCase {
  const char* name;
  std::vector<int> keys;
  int16_t selected;
};

// Shows the case by its name when a test fails.
void PrintTo(const KeysCase& keys, std::ostream* out) {
  *out << keys.name;
}

class MenuKeysTest : public GameTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(MenuKeysTest, RedLineFollowsTheArrowsWithWrapAround) {
  game.CreateWindow();
  Frm_Title menu(game, platform, Image{});
  for (int key : GetParam().keys)
    menu.Form_KeyDown(int16_t(key), 0);
  EXPECT_EQ(menu.SelIndex, GetParam().selected);
  // Lines count from 1. Checking the three of them also catches an old line left red after the
  // move.
  for (int16_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(menu.Lbl_Player[i].ForeColor, i == GetParam().selected ? RedColour : WhiteColour)
        << "line " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeysTest,
    ::testing::Values(KeysCase{"Opening", {}, 1}, KeysCase{"Down", {vk::Down}, 2},
                      KeysCase{"DownToExit", {vk::Down, vk::Down}, 3},
                      KeysCase{"DownWrapsToTop", {vk::Down, vk::Down, vk::Down}, 1},
                      KeysCase{"UpWrapsToBottom", {vk::Up}, 3},
                      KeysCase{"UpUp", {vk::Up, vk::Up}, 2},
                      KeysCase{"OtherKeysChangeNothing", {vk::Down, vk::Space, 'A', vk::Z}, 2},
                      KeysCase{"RepeatsEachMove", {vk::Down, vk::Down, vk::Down, vk::Down}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Colours of the three lines and whether blue pixels are painted inside each, at the pause.
struct PauseView {
  // Four places so that the menu's line numbers 1 to 3 index directly; place 0 stays unused.
  uint32_t colours[4] = {};
  bool bluePainted[4] = {};
  bool redPainted[4] = {};
  // Starts at the value the test rejects, so a hook that did not run cannot pass for a hidden game
  // window.
  bool gameShown = true;
  int menuRepaints = 0;
};

class MenuChoiceTest : public GameTest {
 protected:
  PauseView seen;
  int sleeps = 0;

  // Has to be called before Form_Load, since the pause happens inside it. The hook reads both the
  // labels' colours and the painted pixels: a colour may be set without having been repainted.
  void WatchThePause() {
    platform.onSleep = [this](int) {
      ++sleeps;
      Frm_Title* menu = game.title();
      ASSERT_NE(menu, nullptr);
      const Image& image = platform.WindowImage(WindowId::Title);
      for (int16_t i = 1; i <= 3; ++i) {
        const Label& line = menu->Lbl_Player[i];
        seen.colours[i] = line.ForeColor;
        for (int y = line.Top; y < line.Top + line.Height; ++y) {
          for (int x = line.Left; x < line.Left + line.Width; ++x) {
            // Gathers over the label's whole rectangle: one pixel of the exact colour is enough.
            seen.bluePainted[i] |= image.at(x, y) == Rgb(0, 0, 255);
            seen.redPainted[i] |= image.at(x, y) == Rgb(255, 0, 0);
          }
        }
      }
      seen.gameShown = platform.IsWindowShown(WindowId::Game);
      seen.menuRepaints = platform.RepaintCount(WindowId::Title);
    };
  }
};

TEST_F(MenuChoiceTest, ClickOnALineThatIsNotRedChoosesItAndShowsItBlueDuringThePause) {
  WatchThePause();
  game.CreateWindow();
  platform.QueueClick(WindowId::Title, 130, 195);  // inside "2PLAYERS GAME"
  game.Form_Load();
  EXPECT_EQ(sleeps, 1);
  EXPECT_EQ(platform.sleptMilliseconds, 1000);
  EXPECT_EQ(seen.colours[1], WhiteColour);
  EXPECT_EQ(seen.colours[2], BlueColour);
  EXPECT_EQ(seen.colours[3], WhiteColour);
  EXPECT_TRUE(seen.bluePainted[2]) << "the repaint before the pause shows the blue line";
  EXPECT_FALSE(seen.redPainted[1]);
  EXPECT_FALSE(seen.gameShown) << "the game window appears only after the pause";
  // One repaint for the opening and at least one more for the blue line.
  EXPECT_GT(seen.menuRepaints, 1);
  EXPECT_EQ(game.Player, 2);
  EXPECT_EQ(game.Running, True);
  EXPECT_TRUE(platform.IsWindowShown(WindowId::Game));
  EXPECT_FALSE(platform.WindowExists(WindowId::Title)) << "the menu destroys itself";
}

TEST_F(MenuChoiceTest, EnterChoosesTheRedLine) {
  WatchThePause();
  game.CreateWindow();
  platform.QueueKeyDown(WindowId::Title, vk::Up);
  platform.QueueKeyDown(WindowId::Title, vk::Up);
  platform.QueueKeyDown(WindowId::Title, vk::Return);
  game.Form_Load();
  EXPECT_EQ(seen.colours[2], BlueColour);
  EXPECT_EQ(seen.colours[1], WhiteColour);
  EXPECT_EQ(seen.colours[3], WhiteColour);
  EXPECT_EQ(game.Player, 2);
}

TEST_F(MenuChoiceTest, ClicksBesideTheLinesChooseNothing) {
  WatchThePause();
  game.CreateWindow();
  // The first line covers x 76 to 184 and y 168 to 184. The first four points lie one pixel
  // outside its left, right, top and bottom edge.
  for (auto [x, y] : {std::pair{75, 170}, {185, 170}, {130, 167}, {130, 185}, {10, 10}}) {
    platform.QueueClick(WindowId::Title, x, y);
  }
  platform.QueueClick(WindowId::Title, 76, 212);  // the first pixel of EXIT
  // The headless platform reports the program's end as an exception; a normal return from
  // Form_Load would be the failure.
  try {
    game.Form_Load();
    FAIL() << "EXIT must end the program";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.status, 0);
  }
  // A single pause for six clicks: the five misses chose nothing.
  EXPECT_EQ(sleeps, 1);
  EXPECT_EQ(seen.colours[3], BlueColour);
  EXPECT_EQ(seen.colours[1], WhiteColour);
}

// A close asked while the chosen line shows blue comes in during the pause; the menu's window is
// gone when the program gets to it, and the close must still end the program before a game starts.
TEST(MenuClose, CloseDuringThePauseEndsTheProgramInsteadOfStartingAGame) {
  for (const bool afterAGame : {false, true}) {
    SCOPED_TRACE(afterAGame ? "the menu that returns after a game" : "the first menu");
    // A machine and program of its own for each round, so the second starts with no state from the
    // first.
    HeadlessPlatform machine;
    GameWindow program(machine);
    program.CreateWindow();
    if (afterAGame) {
      machine.QueueKeyDown(WindowId::Title, vk::Return);
      program.Form_Load();
      // Everyone counts as out, which is what GAME OVER needs.
      program.PlayersOut = program.Player;
      program.EndCount = 30;  // GAME OVER has shown long enough: the next tick brings the menu
      machine.QueueTimer(1);
    }
    // Taken after the first game has begun, so that just a further game would raise the count.
    const int gamesBefore = machine.seedings;
    // Set after the first menu's own pause, so in the second round the close arrives in the
    // returned menu's pause.
    machine.onSleep = [&machine](int) {
      machine.QueueEvent(Event{EventType::Close, WindowId::Title});
    };
    machine.QueueKeyDown(WindowId::Title, vk::Down);
    machine.QueueKeyDown(WindowId::Title, vk::Return);
    machine.QueueTimer(3);
    // Stays -1 if the events run out first, which tells that ending from a close with status 0.
    int status = -1;
    try {
      if (afterAGame) {
        // Left by an exception alone: the program's end or an empty event queue.
        for (;;)
          program.DoEvents();
      }
      program.Form_Load();
    } catch (const ProgramEnded& ended) {
      status = ended.status;
    } catch (const NoMoreEvents&) {
    }
    EXPECT_EQ(status, 0) << "the close ended the program";
    EXPECT_EQ(program.Player, 2) << "after the choice was made";
    EXPECT_EQ(machine.seedings, gamesBefore) << "and before a new game began";
    EXPECT_EQ(program.Running, False);
  }
}

TEST_F(MenuChoiceTest, MenuOpensWithItsPictureAndTheFirstLineRed) {
  game.CreateWindow();
  // One pixel wider and higher than the window, which shows 255 by 239 of it.
  Image picture(256, 240, Rgb(10, 20, 30));
  Frm_Title menu(game, platform, picture);
  menu.Show();
  const Image& image = platform.WindowImage(WindowId::Title);
  EXPECT_EQ(image.width, 255);
  EXPECT_EQ(image.height, 239);
  EXPECT_TRUE(platform.Style(WindowId::Title).borderless);
  EXPECT_EQ(image.at(0, 0), Rgb(10, 20, 30));
  EXPECT_EQ(image.at(254, 238), Rgb(10, 20, 30));
  int red = 0;
  int white = 0;
  // The first line's rectangle; the second has the same size 20 pixels lower.
  for (int y = 168; y < 168 + 17; ++y) {
    for (int x = 76; x < 76 + 109; ++x)
      red += image.at(x, y) == Rgb(255, 0, 0);
  }
  for (int y = 188; y < 188 + 17; ++y) {
    for (int x = 76; x < 76 + 109; ++x)
      white += image.at(x, y) == Rgb(255, 255, 255);
  }
  EXPECT_GT(red, 40) << "the glyphs of 1PLAYER GAME are red";
  EXPECT_GT(white, 40) << "the glyphs of 2PLAYERS GAME are white";
  // The label's own corner still shows the picture, so its background is not filled.
  EXPECT_EQ(image.at(76, 168), Rgb(10, 20, 30)) << "only the glyphs are painted";
}

}  // namespace
}  // namespace kurpo::testing
