// The rows a repaint sends: worked out from what the drawing says it changed, they hold every row
// whose pixels differ from the last picture sent, over hundreds of frames of play, and leave out
// the rows that were the sea on both frames or held a steady part drawn alike (the HUD).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/shown_rows.h"
#include "shell/game_window.h"
#include "tools/trace_core.h"

namespace kurpo {

// Rows as a failure names them.
void PrintTo(const RowBand& band, std::ostream* out) {
  *out << "rows " << band.top << " to " << band.bottom - 1;
}
void PrintTo(const ShownBands& bands, std::ostream* out) {
  PrintTo(bands.first, out);
  *out << " and ";
  PrintTo(bands.second, out);
}

}  // namespace kurpo

namespace kurpo::testing {
namespace {

constexpr uint32_t kSea = 0x102030;

// A frame as the game draws one: the sea over the whole image, then a box on rows from .. to - 1.
void DrawFrame(Painter& painter, uint32_t seaBgr, int32_t from, int32_t to) {
  painter.FillBox(0, 0, 40, 30, seaBgr);
  if (from < to) painter.FillBox(5, from, 9, to, 0xFFFFFF);
}

// The one band a repaint sent, where it was sent one.
RowBand OneBand(const ShownBands& sent) {
  EXPECT_TRUE(sent.second.Empty());
  return sent.first.Empty() ? RowBand{} : sent.first;
}

TEST(ShownRows, ASeaFrameSendsItsOwnRowsAndTheLastFramesAndAnyOtherChangeItsRowsAlone) {
  TextRenderer text;
  Image image(40, 30);
  Painter painter(image, text);
  ShownRows rows;
  // The first repaint sends everything: nothing of the image is on the screen yet.
  DrawFrame(painter, kSea, 10, 12);
  EXPECT_EQ(OneBand(rows.Take(image, false)), (RowBand{0, 30}));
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
    EXPECT_EQ(OneBand(rows.Take(image, false)), frame.sent) << frame.what;
  }
  // Drawing with no sea under it changes its own rows only, and every later frame still knows
  // which rows are the sea's.
  painter.FillBox(0, 20, 3, 22, 0xFFFFFF);
  EXPECT_EQ(OneBand(rows.Take(image, false)), (RowBand{20, 22}));
  DrawFrame(painter, 0x405060, 0, 0);
  EXPECT_EQ(OneBand(rows.Take(image, false)), (RowBand{20, 22}));
  // A screen that lost the picture gets it all.
  rows.Forget();
  EXPECT_EQ(OneBand(rows.Take(image, false)), (RowBand{0, 30}));
  EXPECT_EQ(OneBand(rows.Take(image, true)), (RowBand{0, 30}));
}

// The runs a repaint sends row by row, rows fewer than four apart joined.
std::vector<RowBand> RunsTaken(ShownRows& rows, Image& image) {
  std::vector<RowBand> runs;
  rows.TakeRuns(image, 4, [&runs](RowBand run) { runs.push_back(run); });
  return runs;
}

TEST(ShownRows, RunsHoldTheRowsDrawnOnInThisFrameOrTheLastAndNoOthers) {
  TextRenderer text;
  Image image(40, 30);
  Painter painter(image, text);
  ShownRows rows;
  const auto drawTwo = [&painter](uint32_t seaBgr, RowBand a, RowBand b) {
    DrawFrame(painter, seaBgr, a.top, a.bottom);
    if (!b.Empty()) painter.FillBox(20, b.top, 30, b.bottom, 0x00FF00);
  };
  drawTwo(kSea, {2, 4}, {20, 22});
  EXPECT_EQ(RunsTaken(rows, image), (std::vector<RowBand>{{0, 30}})) << "nothing shown yet";
  const struct {
    const char* what;
    uint32_t sea;
    RowBand a;
    RowBand b;
    std::vector<RowBand> sent;
  } frames[] = {
      {"both boxes move down a row", kSea, {3, 5}, {21, 23}, {{2, 5}, {20, 23}}},
      {"one box moves near the other", kSea, {3, 5}, {8, 10}, {{3, 10}, {21, 23}}},
      {"both boxes go", kSea, {}, {}, {{3, 10}}},
      {"nothing but sea", kSea, {}, {}, {}},
      {"another sea", 0x405060, {}, {26, 28}, {{0, 30}}},
      {"the box stays", 0x405060, {}, {26, 28}, {{26, 28}}},
  };
  for (const auto& frame : frames) {
    drawTwo(frame.sea, frame.a, frame.b);
    EXPECT_EQ(RunsTaken(rows, image), frame.sent) << frame.what;
  }
  // Drawing with no sea under it sends its own rows; the next sea those and the box's.
  painter.FillBox(0, 12, 3, 14, 0xFFFFFF);
  EXPECT_EQ(RunsTaken(rows, image), (std::vector<RowBand>{{12, 14}}));
  drawTwo(0x405060, {}, {});
  EXPECT_EQ(RunsTaken(rows, image), (std::vector<RowBand>{{12, 14}, {26, 28}}));
  // A screen that lost the picture gets it all.
  rows.Forget();
  EXPECT_EQ(RunsTaken(rows, image), (std::vector<RowBand>{{0, 30}}));
}

// A frame with a steady part: the sea, a box on rows from .. to - 1, and a bar `steadyWidth` wide
// on rows 0 to 3 drawn as the steady part, as the HUD is.
void DrawSteadyFrame(Painter& painter, int32_t from, int32_t to, int32_t steadyWidth) {
  DrawFrame(painter, kSea, from, to);
  const SteadyDrawing steady(painter);
  if (steadyWidth >= 0) painter.FillBox(0, 0, steadyWidth, 4, 0x0000FF);
}

// The steady part's rows go only when it was drawn otherwise than on the last frame sent, and
// apart from the other rows where they do not touch.
TEST(ShownRows, ASteadyPartDrawnAlikeSendsNoneOfItsRows) {
  TextRenderer text;
  Image image(40, 30);
  Painter painter(image, text);
  ShownRows rows;
  DrawSteadyFrame(painter, 20, 22, 8);
  EXPECT_EQ(rows.Take(image, false), (ShownBands{{0, 30}, {}}));
  const struct {
    const char* what;
    int32_t from;
    int32_t to;
    int32_t steadyWidth;  // none drawn when negative
    ShownBands sent;
  } frames[] = {
      {"the box moved, the bar stayed", 22, 24, 8, {{20, 24}, {}}},
      {"the box drawn where it was", 22, 24, 8, {{22, 24}, {}}},
      {"the bar grew", 22, 24, 12, {{0, 4}, {22, 24}}},
      {"the bar shrank as the box moved", 10, 12, 4, {{0, 4}, {10, 24}}},
      {"the box moved next to the bar", 4, 6, 4, {{4, 12}, {}}},
      {"the bar changed beside the box", 4, 6, 6, {{0, 6}, {}}},
      {"the bar went", 4, 6, -1, {{0, 6}, {}}},
      {"the bar came back", 4, 6, 6, {{0, 6}, {}}},
      {"the box went", 0, 0, 6, {{4, 6}, {}}},
      {"nothing but the bar", 0, 0, 6, {}},
  };
  for (const auto& frame : frames) {
    DrawSteadyFrame(painter, frame.from, frame.to, frame.steadyWidth);
    const ShownBands sent = rows.Take(image, false);
    EXPECT_EQ(sent.Empty() ? ShownBands{} : sent, frame.sent) << frame.what;
  }
  // Drawn on without the sea under it, the bar's rows may hold anything: the next frame with
  // the sea sends them whatever its bar is.
  painter.FillBox(0, 2, 40, 3, 0xFFFFFF);
  EXPECT_EQ(rows.Take(image, false), (ShownBands{{2, 3}, {}}));
  DrawSteadyFrame(painter, 0, 0, 6);
  EXPECT_EQ(rows.Take(image, false), (ShownBands{{0, 4}, {}}));
  DrawSteadyFrame(painter, 0, 0, 6);
  EXPECT_TRUE(rows.Take(image, false).Empty());
  // Frames drawn but never sent count for nothing: the screen still holds the bar as last sent.
  DrawSteadyFrame(painter, 0, 0, 10);
  DrawSteadyFrame(painter, 0, 0, 6);
  EXPECT_TRUE(rows.Take(image, false).Empty());
  DrawSteadyFrame(painter, 0, 0, 10);
  EXPECT_EQ(rows.Take(image, false), (ShownBands{{0, 4}, {}}));
  DrawSteadyFrame(painter, 0, 0, 6);
  DrawSteadyFrame(painter, 0, 0, 10);
  EXPECT_TRUE(rows.Take(image, false).Empty());
}

// Two pictures with the same cells and places differ as the steady part, however alike their
// names; a text differs by each of its letters, its size and colour.
TEST(ShownRows, ASteadyPartIsAlikeOnlyWithTheSameCallsOnTheSamePictures) {
  TextRenderer text;
  Image image(40, 30);
  Painter painter(image, text);
  const Picture red{"sheet", Image(8, 8, 0xFF0000)};
  const Picture blue{"sheet", Image(8, 8, 0x0000FF)};
  const struct {
    const char* what;
    const Picture* sheet;
    std::string_view caption;
    double points;
    uint32_t colour;
    bool alike;
  } frames[] = {
      {"the first", &red, "AB 12345678", 16, 0x00FF00, false},
      {"the same again", &red, "AB 12345678", 16, 0x00FF00, true},
      {"another picture", &blue, "AB 12345678", 16, 0x00FF00, false},
      {"the letter after the eighth", &blue, "AB 12345679", 16, 0x00FF00, false},
      {"a letter fewer", &blue, "AB 1234567", 16, 0x00FF00, false},
      {"another size", &blue, "AB 1234567", 36, 0x00FF00, false},
      {"another colour", &blue, "AB 1234567", 36, 0x00FFFF, false},
      {"the same again", &blue, "AB 1234567", 36, 0x00FFFF, true},
  };
  ShownRows rows;
  for (const auto& frame : frames) {
    painter.FillBox(0, 0, 40, 30, kSea);
    {
      const SteadyDrawing steady(painter);
      painter.MaskedBlit(*frame.sheet, 0, 0, 8, 8, 0, 0, 0, 0);
      painter.DrawText(frame.caption, 0, 10, frame.points, frame.colour);
    }
    EXPECT_EQ(rows.Take(image, false).Empty(), frame.alike) << frame.what;
  }
}

// A frame of play in which one fish alone moves sends the rows of that fish, where it was and
// where it is; the HUD's rows go only in a frame whose lives or shield differ from the last.
TEST(ShownRows, AFishMovingAloneSendsItsOwnRowsAndTheHudOnlyWhenItChanged) {
  HeadlessPlatform platform(1);
  GameWindow game(platform);
  game.CreateWindow();
  game.Player = 1;
  game.Game_Init();
  platform.ShowWindow(WindowId::Game);
  // A fish shows once it has moved: that gives it its size and picture.
  game.Player_Move(0);
  PlayerRec& fish = game.Players[0];
  fish.X = 100;
  fish.Y = 200;
  game.Screen_Draw();
  platform.Repaint(WindowId::Game);
  const RowBand hud{0, 32};  // the lives' icons over the shield's bar
  const int32_t h = fish.H;
  ASSERT_GT(h, 0);
  const struct {
    const char* what;
    int32_t dx;
    int32_t dy;
    int16_t lives;
    int16_t shield;
    ShownBands sent;
  } frames[] = {
      {"the fish swims down", 0, 4, 0, 0, {{200, 204 + h}, {}}},
      {"the fish swims along", 6, 0, 0, 0, {{204, 204 + h}, {}}},
      {"the fish stays", 0, 0, 0, 0, {{204, 204 + h}, {}}},
      {"a life is lost", 0, 0, -1, 0, {hud, {204, 204 + h}}},
      {"the shield drops as the fish swims up", 0, -8, 0, -1, {hud, {196, 204 + h}}},
      {"the fish swims up under the HUD", 0, -170, 0, 0, {{26, 196 + h}, {}}},
      {"the shield drops with the fish under the HUD", 0, 0, 0, -1, {{0, 26 + h}, {}}},
  };
  for (const auto& frame : frames) {
    fish.X += frame.dx;
    fish.Y += frame.dy;
    fish.Lives = int16_t(fish.Lives + frame.lives);
    fish.Shield = int16_t(fish.Shield + frame.shield);
    game.Screen_Draw();
    platform.Repaint(WindowId::Game);
    const ShownBands sent = platform.RepaintedRows(WindowId::Game);
    EXPECT_EQ(sent.Empty() ? ShownBands{} : sent, frame.sent) << frame.what;
  }
}

// Two fish in play, with text, bubbles, enemies and the HUD, through `repaint`, which gives the
// runs of rows a repaint sent: every row outside them equals the picture the last repaint left on
// the screen, so a screen that copies only those always ends up holding the whole frame.
template <typename Repaint>
void PlayCheckingTheRowsSent(HeadlessPlatform& platform, GameWindow& game, Repaint repaint) {
  game.CreateWindow();
  game.Player = 2;
  game.Script_StartAt(20);
  game.Game_Init();
  game.Running = True;
  platform.ShowWindow(WindowId::Game);
  const Image& image = platform.WindowImage(WindowId::Game);
  repaint();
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
    const std::vector<RowBand> sent = repaint();
    const auto holds = [&sent](int y) {
      return std::any_of(sent.begin(), sent.end(),
                         [y](RowBand run) { return y >= run.top && y < run.bottom; });
    };
    bool changed = false;
    for (int y = 0; y < image.height; ++y) {
      const uint32_t* now = image.pixels.data() + size_t(y) * size_t(image.width);
      uint32_t* shown = screen.pixels.data() + size_t(y) * size_t(image.width);
      if (std::memcmp(now, shown, rowBytes) == 0) continue;
      changed = true;
      ASSERT_TRUE(holds(y)) << "tick " << tick << ": row " << y << " changed outside "
                            << ::testing::PrintToString(sent);
      std::memcpy(shown, now, rowBytes);
    }
    changedFrames += changed ? 1 : 0;
  }
  // The fish move all the while: the frames are no still picture that any band would hold.
  EXPECT_GT(changedFrames, 300);
}

TEST(ShownRows, InPlayTheRowsSentHoldEveryRowThatChanged) {
  HeadlessPlatform platform(7);
  GameWindow game(platform);
  PlayCheckingTheRowsSent(platform, game, [&platform] {
    platform.Repaint(WindowId::Game);
    const ShownBands sent = platform.RepaintedRows(WindowId::Game);
    return std::vector<RowBand>{sent.first, sent.second};
  });
}

TEST(ShownRows, InPlayTheRunsSentHoldEveryRowThatChanged) {
  HeadlessPlatform platform(7);
  GameWindow game(platform);
  ShownRows rows;
  size_t cut = 0;
  PlayCheckingTheRowsSent(platform, game, [&] {
    std::vector<RowBand> runs = RunsTaken(rows, platform.WindowImage(WindowId::Game));
    cut += runs.size() > 2 ? 1 : 0;
    return runs;
  });
  EXPECT_GT(cut, 0u) << "the frames' rows were never cut into more than two runs";
}

}  // namespace
}  // namespace kurpo::testing
