// The pause sign: over the frozen frame on the screen only, readable at the window's plain size,
// telling every key, and gone the moment the game resumes.
#include "draw/pause_sign.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "draw/controls.h"
#include "tests/game_fixture.h"

namespace kurpo::testing {
namespace {

std::vector<std::string> Texts(const std::vector<DrawOp>& ops) {
  std::vector<std::string> texts;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Text) texts.push_back(op.name);
  return texts;
}

bool Has(const std::vector<std::string>& texts, std::string_view text) {
  for (const std::string& t : texts)
    if (t == text) return true;
  return false;
}

class PauseSignTest : public GameTest {
 protected:
  // A frame with something in it: a game a few seconds in.
  void SetUp() override {
    StartGame(2);
    platform.QueueTimer(90);
    DeliverAll();
  }

  Offers offers;

  std::vector<DrawOp> DrawSign(bool leaveAsked, Image& shown, int16_t players = 2,
                               std::string_view note = {}) {
    std::vector<DrawOp> ops;
    DrawPauseSign(shown, game.text, platform.WindowImage(WindowId::Game), leaveAsked, players,
                  offers, &ops, note);
    return ops;
  }

  void Press(int keyCode) {
    platform.QueueKeyDown(WindowId::Game, keyCode);
    DeliverAll();
  }
};

TEST_F(PauseSignTest, TellsPausedAndEveryKeyAndAfterOneEscThatEscAgainLeaves) {
  for (bool leaveAsked : {false, true}) {
    Image shown(400, 300);
    const std::vector<std::string> texts = Texts(DrawSign(leaveAsked, shown));
    EXPECT_TRUE(Has(texts, "PAUSED"));
    for (const controls::PlayerKeys& keys : controls::kPlayers) {
      EXPECT_TRUE(Has(texts, keys.swim)) << keys.swim;
      EXPECT_TRUE(keys.swimToo.empty() || Has(texts, keys.swimToo)) << keys.swimToo;
      EXPECT_TRUE(Has(texts, keys.blow)) << keys.blow;
    }
    // Two players: the Up arrow blows for player 2, so the arrows do not steer player 1.
    EXPECT_FALSE(Has(texts, controls::kAloneSwimToo));
    EXPECT_TRUE(Has(texts, controls::kPause.keys));
    EXPECT_TRUE(Has(texts, controls::kLeave.keys));
    for (const controls::KeyUse& use : controls::kWindowKeys)
      EXPECT_TRUE(Has(texts, use.keys)) << use.keys;
    EXPECT_EQ(Has(texts, "Esc again leaves the game"), leaveAsked);
  }
}

// Alone, player 1 is told of the arrows, and nothing of a player 2 who is not there.
TEST_F(PauseSignTest, AloneTellsOnlyPlayerOneAndTheArrows) {
  Image shown(400, 300);
  const std::vector<std::string> texts = Texts(DrawSign(false, shown, 1));
  EXPECT_TRUE(Has(texts, controls::kPlayers[0].swim));
  EXPECT_TRUE(Has(texts, controls::kAloneSwimToo));
  EXPECT_TRUE(Has(texts, controls::kPlayers[0].blow));
  EXPECT_FALSE(Has(texts, "player 2"));
  EXPECT_FALSE(Has(texts, controls::kPlayers[1].swim));
  EXPECT_FALSE(Has(texts, controls::kPlayers[1].blow));
}

// Readable at 1 x: every line in the small font or larger, wholly inside the window, and no two
// lines of text on top of each other.
TEST_F(PauseSignTest, EveryLineFitsTheWindowAndNoneCoversAnother) {
  // The last case is a game on two machines: one player at this keyboard, and who paused it.
  for (const auto& [leaveAsked, players, touch, note] : {std::tuple{false, 2, false, ""},
                                                         {true, 2, false, ""},
                                                         {false, 1, false, ""},
                                                         {true, 1, false, ""},
                                                         {false, 2, true, ""},
                                                         {true, 2, true, ""},
                                                         {false, 1, true, ""},
                                                         {true, 1, false, "player 2 paused"}}) {
    SCOPED_TRACE(::testing::Message() << players << " players, leave asked " << leaveAsked
                                      << ", touch " << touch << ", note " << note);
    offers.touch = touch;
    Image shown(400, 300);
    const std::vector<DrawOp> ops = DrawSign(leaveAsked, shown, int16_t(players), note);
    struct Box {
      int x1, y1, x2, y2;
      std::string text;
    };
    std::vector<Box> boxes;
    for (const DrawOp& op : ops) {
      if (op.kind != DrawOp::Kind::Text) continue;
      EXPECT_GE(op.points, 9.75) << op.name;
      const int width = game.text.Width(op.name, op.points);
      // The font's line is 4/3 of its size in pixels: 13 at 9.75 points.
      const int height = int(op.points * 4 / 3);
      boxes.push_back(Box{op.v[0], op.v[1], op.v[0] + width, op.v[1] + height, op.name});
      EXPECT_GE(op.v[0], 0) << op.name;
      EXPECT_GE(op.v[1], 0) << op.name;
      EXPECT_LE(op.v[0] + width, 400) << op.name;
      EXPECT_LE(op.v[1] + height, 300) << op.name;
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const Box& a = boxes[i];
        const Box& b = boxes[j];
        const bool apart = a.x2 <= b.x1 || b.x2 <= a.x1 || a.y2 <= b.y1 || b.y2 <= a.y1;
        EXPECT_TRUE(apart) << "\"" << a.text << "\" and \"" << b.text << "\"";
      }
    }
  }
}

// The sign names only what works where the game runs: a browser keeps Ctrl+= and Ctrl+- for
// itself, a platform may lack any window key, and played by touch the sign names the touch
// controls and no key at all. It always says whether the sound is on.
TEST_F(PauseSignTest, NamesOnlyTheWindowKeysOfferedAndTellsTheSound) {
  struct Case {
    const char* name;
    Offers offers;
  };
  const Case cases[] = {
      {"the desktop", Offers{}},
      {"a browser", Offers{.scaleKeys = false}},
      {"no window keys, muted",
       Offers{.fullscreenKey = false, .muteKey = false, .scaleKeys = false, .soundOn = false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    offers = c.offers;
    Image shown(400, 300);
    const std::vector<std::string> texts = Texts(DrawSign(false, shown));
    EXPECT_EQ(Has(texts, controls::kFullscreenKey.keys), c.offers.fullscreenKey);
    EXPECT_EQ(Has(texts, controls::kMuteKey.keys), c.offers.muteKey);
    EXPECT_EQ(Has(texts, controls::kScaleKeys.keys), c.offers.scaleKeys);
    EXPECT_EQ(Has(texts, controls::kSoundOn), c.offers.soundOn);
    EXPECT_EQ(Has(texts, controls::kSoundOff), !c.offers.soundOn);
    EXPECT_TRUE(Has(texts, controls::kPause.keys));
    EXPECT_FALSE(Has(texts, controls::kLeaveButton));
  }
}

TEST_F(PauseSignTest, PlayedByTouchNamesTheTouchControlsAndOffersItsButtonsNotKeys) {
  offers.touch = true;
  for (int16_t players : {1, 2}) {
    Image shown(400, 300);
    const std::vector<DrawOp> ops = DrawSign(false, shown, players);
    const std::vector<std::string> texts = Texts(ops);
    EXPECT_TRUE(Has(texts, controls::kTouchSwim));
    EXPECT_TRUE(Has(texts, controls::kTouchBlow));
    EXPECT_TRUE(Has(texts, controls::kSoundOn));
    EXPECT_EQ(Has(texts, "player 2"), players == 2);
    for (const controls::PlayerKeys& keys : controls::kPlayers) {
      EXPECT_FALSE(Has(texts, keys.swim)) << keys.swim;
      EXPECT_FALSE(Has(texts, keys.blow)) << keys.blow;
    }
    for (const controls::KeyUse& use :
         {controls::kPause, controls::kLeave, controls::kFullscreenKey, controls::kMuteKey,
          controls::kScaleKeys})
      EXPECT_FALSE(Has(texts, use.keys)) << use.keys;
    // Each button's word lies inside its box, where a tap finds the button.
    for (const auto& [button, word] : {std::pair{SignButton::PlayOn, controls::kPlayOnButton},
                                       {SignButton::Leave, controls::kLeaveButton}}) {
      bool found = false;
      for (const DrawOp& op : ops) {
        if (op.kind != DrawOp::Kind::Text || op.name != word) continue;
        found = true;
        EXPECT_EQ(SignButtonAt(op.v[0], op.v[1]), button) << word;
        EXPECT_EQ(SignButtonAt(op.v[0] + game.text.Width(op.name, op.points) - 1, op.v[1] + 12),
                  button)
            << word;
      }
      EXPECT_TRUE(found) << word;
    }
  }
  // Thumb-sized, at the window's plain size: at least 48 pixels each way, and apart.
  for (const SignButtonBox& box : kSignButtons) {
    EXPECT_GE(box.right - box.left, 48);
    EXPECT_GE(box.bottom - box.top, 48);
  }
  EXPECT_EQ(SignButtonAt(200, 150), SignButton::None) << "between the buttons";
  EXPECT_EQ(SignButtonAt(100, 100), SignButton::None) << "above them";
}

// Played by touch, the pause button on the screen pauses, and the sign's buttons play on and
// leave; with keys a click in the game window does nothing.
TEST_F(PauseSignTest, ItsButtonsPlayOnAndLeaveOnlyWhenPlayedByTouch) {
  const auto tap = [&](SignButton button) {
    for (const SignButtonBox& box : kSignButtons) {
      if (box.button == button)
        platform.QueueClick(WindowId::Game, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }
    DeliverAll();
  };
  const Image& frame = platform.WindowImage(WindowId::Game);

  Press(vk::Space);
  tap(SignButton::PlayOn);
  EXPECT_NE(&platform.Shown(WindowId::Game), &frame) << "with keys the sign has no buttons";
  Press(vk::Space);

  platform.offers.touch = true;
  tap(SignButton::PlayOn);
  EXPECT_EQ(&platform.Shown(WindowId::Game), &frame) << "a tap in play does nothing";
  platform.QueueEvent(Event{EventType::Pause, WindowId::Game});
  DeliverAll();
  EXPECT_NE(&platform.Shown(WindowId::Game), &frame) << "the pause button pauses";
  EXPECT_FALSE(platform.TicksWanted());
  platform.QueueEvent(Event{EventType::Pause, WindowId::Game});
  DeliverAll();
  EXPECT_NE(&platform.Shown(WindowId::Game), &frame) << "and again stays paused";
  tap(SignButton::PlayOn);
  EXPECT_EQ(&platform.Shown(WindowId::Game), &frame) << "play on";
  EXPECT_TRUE(platform.TicksWanted());
  EXPECT_EQ(platform.PlayersInPlay(), 2);

  platform.QueueEvent(Event{EventType::Pause, WindowId::Game});
  DeliverAll();
  ASSERT_TRUE(platform.IsWindowShown(WindowId::Game));
  platform.onSleep = [&](int) {};
  tap(SignButton::Leave);
  EXPECT_TRUE(platform.IsWindowShown(WindowId::Title)) << "back to the menu";
  EXPECT_FALSE(platform.IsWindowShown(WindowId::Game));
  EXPECT_EQ(platform.PlayersInPlay(), 0);
}

// A change of what the platform offers (M muting the sound) shows on a sign that is up.
TEST_F(PauseSignTest, IsDrawnAgainWhenWhatThePlatformOffersChanges) {
  Press(vk::Space);
  const std::vector<uint32_t> soundOn = platform.Shown(WindowId::Game).pixels;
  platform.offers.soundOn = false;
  platform.QueueEvent(Event{EventType::OffersChanged, WindowId::Game});
  DeliverAll();
  const std::vector<uint32_t> soundOff = platform.Shown(WindowId::Game).pixels;
  EXPECT_NE(soundOff, soundOn);
  Image expected(400, 300);
  offers.soundOn = false;
  DrawSign(false, expected);
  EXPECT_EQ(soundOff, expected.pixels);
}

// The sign lies over the middle of the frame; round it the frame shows as it was drawn.
TEST_F(PauseSignTest, LiesOverTheMiddleOfTheFrameAndLeavesTheRest) {
  Image shown(400, 300, 0x123456);
  DrawSign(false, shown);
  const Image& frame = platform.WindowImage(WindowId::Game);
  int changedInside = 0;
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) {
      const bool inside = x >= 40 && x < 360 && y >= 38 && y < 262;
      if (inside) {
        changedInside += shown.at(x, y) != frame.at(x, y);
      } else {
        ASSERT_EQ(shown.at(x, y), frame.at(x, y)) << x << "," << y;
      }
    }
  }
  // Black stays black when dimmed; everything else of the panel is dimmed or drawn on.
  EXPECT_GT(changedInside, 320 * 224 * 9 / 10);
}

TEST_F(PauseSignTest, IsShownOnlyOnTheScreenWhilePausedAndGoesAtOnceOnResuming) {
  const Image& frame = platform.WindowImage(WindowId::Game);
  const std::vector<uint32_t> before = frame.pixels;
  ASSERT_EQ(&platform.Shown(WindowId::Game), &frame);

  for (int pauseKey : {vk::Space, vk::Escape}) {
    const int repaints = platform.RepaintCount(WindowId::Game);
    Press(pauseKey);
    EXPECT_NE(&platform.Shown(WindowId::Game), &frame) << "the sign is up";
    EXPECT_NE(platform.Shown(WindowId::Game).pixels, before);
    EXPECT_GT(platform.RepaintCount(WindowId::Game), repaints) << "and on the screen at once";
    platform.QueueTimer(5);
    DeliverAll();
    EXPECT_EQ(frame.pixels, before) << "the game's own image never has the sign in it";

    const int resumed = platform.RepaintCount(WindowId::Game);
    Press(vk::Space);
    EXPECT_EQ(&platform.Shown(WindowId::Game), &frame) << "Space takes the sign away";
    EXPECT_GT(platform.RepaintCount(WindowId::Game), resumed) << "before the next tick";
  }
}

TEST_F(PauseSignTest, AnEscInAPauseAddsItsLineAndTheMenuFindsNoSign) {
  Press(vk::Space);
  const std::vector<uint32_t> paused = platform.Shown(WindowId::Game).pixels;
  Press(vk::Escape);
  EXPECT_NE(platform.Shown(WindowId::Game).pixels, paused) << "Esc again leaves, says the sign";

  bool signDuringMenu = true;
  platform.onSleep = [&](int) {
    signDuringMenu = &platform.Shown(WindowId::Game) != &platform.WindowImage(WindowId::Game);
  };
  platform.QueueKeyDown(WindowId::Game, vk::Escape);
  platform.QueueKeyDown(WindowId::Title, vk::Return);
  DeliverAll();
  EXPECT_FALSE(signDuringMenu);
  EXPECT_EQ(&platform.Shown(WindowId::Game), &platform.WindowImage(WindowId::Game));
}

TEST_F(PauseSignTest, AWindowTurnedAwayFromShowsTheSign) {
  platform.QueueEvent(Event{EventType::Away, WindowId::Game});
  DeliverAll();
  EXPECT_NE(&platform.Shown(WindowId::Game), &platform.WindowImage(WindowId::Game));
}

}  // namespace
}  // namespace kurpo::testing
