// The rows a repaint sends: worked out from what the drawing says it changed, they hold every row
// whose pixels differ from the last picture sent, over hundreds of frames of play, and leave out
// the rows that were the sea on both frames.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/headless/headless_platform.h"
#include "platform/shown_rows.h"
#include "shell/game_window.h"
#include "tools/trace_core.h"

namespace kurpo::testing {
namespace {

constexpr uint32_t kSea = 0x102030;

// A frame as the game draws one: the sea over the whole image, then a box on rows from .. to - 1.
void DrawFrame(Painter& painter, uint32_t seaBgr, int32_t from, int32_t to) {
  painter.FillBox(0, 0, 40, 30, seaBgr);
  if (from < to) painter.FillBox(5, from, 9, to, 0xFFFFFF);
}

TEST(ShownRows, ASeaFrameSendsItsOwnRowsAndTheLastFramesAndAnyOtherChangeItsRowsAlone) {
  TextRenderer text;
  Image image(40, 30);
  Painter painter(image, text);
  ShownRows rows;
  // The first repaint sends everything: nothing of the image is on the screen yet.
  DrawFrame(painter, kSea, 10, 12);
  EXPECT_EQ(rows.Take(image, false), (RowBand{0, 30}));
  const struct {
    const char* what;
    uint32_t sea;
    int32_t from;
    int32_t to;
    RowBand sent;
  } frames[] = {
      {"the box moved down", kSea, 14, 16, {10, 16}},
      {"the box moved up", kSea, 2, 4, {2, 16}},
      {"the box went", kSea, 0, 0, {2, 4}},
      {"nothing but sea", kSea, 0, 0, {}},
      {"a box below the image", kSea, 40, 50, {}},
      {"a box cut by the bottom", kSea, 28, 35, {28, 30}},
      {"another sea", 0x405060, 0, 0, {0, 30}},
  };
  for (const auto& frame : frames) {
    DrawFrame(painter, frame.sea, frame.from, frame.to);
    const RowBand sent = rows.Take(image, false);
    EXPECT_EQ(sent.Empty() ? RowBand{} : sent, frame.sent) << frame.what;
  }
  // Drawing with no sea under it changes its own rows only, and every later frame still knows
  // which rows are the sea's.
  painter.FillBox(0, 20, 3, 22, 0xFFFFFF);
  EXPECT_EQ(rows.Take(image, false), (RowBand{20, 22}));
  DrawFrame(painter, 0x405060, 0, 0);
  EXPECT_EQ(rows.Take(image, false), (RowBand{20, 22}));
  // A screen that lost the picture gets it all.
  rows.Forget();
  EXPECT_EQ(rows.Take(image, false), (RowBand{0, 30}));
  EXPECT_EQ(rows.Take(image, true), (RowBand{0, 30}));
}

// Every row outside the band sent equals the picture the last repaint left on the screen, frame
// after frame of two fish in play, with text, bubbles, enemies and the HUD: the screen, which
// copies only the band, always ends up holding the whole frame.
TEST(ShownRows, InPlayTheRowsSentHoldEveryRowThatChanged) {
  HeadlessPlatform platform(7);
  GameWindow game(platform);
  game.CreateWindow();
  game.Player = 2;
  game.Script_StartAt(20);
  game.Game_Init();
  game.Running = True;
  platform.ShowWindow(WindowId::Game);
  platform.Repaint(WindowId::Game);
  const Image& image = platform.WindowImage(WindowId::Game);
  Image screen = image;
  const trace::KeyScript keys = trace::ReadKeys(std::string(KURPO_REPLAY_DIR) + "/long_drift.keys");
  const size_t rowBytes = size_t(image.width) * sizeof(uint32_t);
  int changedFrames = 0;
  for (int64_t tick = 1; tick <= 400; ++tick) {
    platform.ReleaseAllKeys();
    if (const auto held = keys.find(tick); held != keys.end()) {
      for (const int key : held->second)
        platform.SetKeyHeld(key, true);
    }
    game.Tim_mainO_Timer();
    platform.Repaint(WindowId::Game);
    const RowBand sent = platform.RepaintedRows(WindowId::Game);
    bool changed = false;
    for (int y = 0; y < image.height; ++y) {
      const uint32_t* now = image.pixels.data() + size_t(y) * size_t(image.width);
      uint32_t* shown = screen.pixels.data() + size_t(y) * size_t(image.width);
      if (std::memcmp(now, shown, rowBytes) == 0) continue;
      changed = true;
      ASSERT_TRUE(y >= sent.top && y < sent.bottom)
          << "tick " << tick << ": row " << y << " changed outside rows " << sent.top << " to "
          << sent.bottom - 1;
      std::memcpy(shown, now, rowBytes);
    }
    changedFrames += changed ? 1 : 0;
  }
  // The fish move all the while: the frames are no still picture that any band would hold.
  EXPECT_GT(changedFrames, 300);
}

}  // namespace
}  // namespace kurpo::testing
