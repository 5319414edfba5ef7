// The pause sign: over the frozen frame on the screen only, readable at the window's plain size,
// telling every key, and gone the moment the game resumes.
#include "draw/pause_sign.h"

#include <gtest/gtest.h>

#include <string>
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

  std::vector<DrawOp> DrawSign(bool leaveAsked, Image& shown, int16_t players = 2) {
    std::vector<DrawOp> ops;
    DrawPauseSign(shown, game.text, platform.WindowImage(WindowId::Game), leaveAsked, players,
                  &ops);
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
  for (const auto& [leaveAsked, players] :
       {std::pair{false, 2}, {true, 2}, {false, 1}, {true, 1}}) {
    SCOPED_TRACE(::testing::Message() << players << " players, leave asked " << leaveAsked);
    Image shown(400, 300);
    const std::vector<DrawOp> ops = DrawSign(leaveAsked, shown, int16_t(players));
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
