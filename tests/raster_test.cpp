// The filled box that both platforms paint with: which pixels a box covers, and clipping.
#include <gtest/gtest.h>

#include <string>

#include "draw/raster/painter.h"
#include "draw/raster/raster.h"

namespace kurpo::testing {
namespace {

struct BoxCase {
  const char* name;
  int32_t x1, y1, x2, y2;
  // Written out by hand for each case instead of being worked out from the corners, so the test
  // does not repeat the clipping it checks.
  int32_t left, top, right, bottom;  // the pixels painted, far edges excluded; empty if right<=left
};

void PrintTo(const BoxCase& c, std::ostream* out) {
  *out << c.name;
}

class FillBoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(FillBoxTest, PaintsFromTheNearCornerUpToTheFarOneClippedToTheImage) {
  const BoxCase& c = GetParam();
  // The background differs from the fill colour, so both a missing pixel and one painted too many
  // are caught.
  Image image(40, 30, 0x123456);
  raster::FillBox(image, c.x1, c.y1, c.x2, c.y2, 0xFF0000);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
      // ASSERT stops at the first wrong pixel instead of reporting up to 1200.
      ASSERT_EQ(image.at(x, y), inside ? 0xFF0000u : 0x123456u) << x << ", " << y;
    }
  }
}

// Corners may come in either order, and the far row and column are left out: 5 to 10 paints
// columns 5 to 9. WhollyRight starts exactly at the width, 40, and WhollyAbove ends at row 0, so
// both touch the image without painting in it.
INSTANTIATE_TEST_SUITE_P(
    Boxes, FillBoxTest,
    ::testing::Values(BoxCase{"Whole", 0, 0, 40, 30, 0, 0, 40, 30},
                      BoxCase{"FarRowAndColumnExcluded", 5, 6, 10, 12, 5, 6, 10, 12},
                      BoxCase{"CornersInAnyOrder", 10, 12, 5, 6, 5, 6, 10, 12},
                      BoxCase{"NoWidth", 7, 3, 7, 20, 0, 0, 0, 0},
                      BoxCase{"NoHeight", 3, 7, 20, 7, 0, 0, 0, 0},
                      BoxCase{"ClippedAtEveryEdge", -5, -5, 50, 50, 0, 0, 40, 30},
                      BoxCase{"WhollyRight", 40, 0, 60, 30, 0, 0, 0, 0},
                      BoxCase{"FarRight", 100, 0, 120, 30, 0, 0, 0, 0},
                      BoxCase{"WhollyBelow", 0, 30, 40, 60, 0, 0, 0, 0},
                      BoxCase{"WhollyLeft", -20, 0, -1, 30, 0, 0, 0, 0},
                      BoxCase{"WhollyAbove", 0, -20, 40, 0, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

// A painter's fill under a frame leaves every pixel in its colour, whatever a painter drew since
// the last such fill and however: the rows the fill leaves alone held its colour already.
TEST(PainterFill, AFrameFillLeavesEveryPixelInItsColour) {
  TextRenderer text;
  text.Prepare(16);
  Image image(40, 30, 0x777777);
  Painter painter(image, text);
  const Picture sheet{"sheet", Image(16, 8, 0xFFFFFF)};
  const Image picture(6, 4, 0x00FF00);
  constexpr uint32_t kSea = 0x302010;
  const struct {
    const char* what;
    char draw;  // S: the sea of `bgr`; B: a box; D: a steady box; P: a sprite; T: a text; C: a
                // picture copied
    int32_t y;
    uint32_t bgr;
  } steps[] = {
      {"the first sea", 'S', 0, kSea},    {"a box", 'B', 3, 0x0000FF},
      {"the sea", 'S', 0, kSea},          {"a sprite cut by the bottom", 'P', 26, 0},
      {"a text", 'T', 10, 0x00FFFF},      {"a box above the image", 'B', -5, 0x00FF00},
      {"the sea", 'S', 0, kSea},          {"nothing drawn, the sea", 'S', 0, kSea},
      {"a picture", 'C', 12, 0},          {"another sea", 'S', 0, 0x405060},
      {"a box", 'B', 20, 0xFFFFFF},       {"the first sea again", 'S', 0, kSea},
      {"a steady box", 'D', 0, 0xFF00FF}, {"the sea", 'S', 0, kSea},
  };
  for (const auto& step : steps) {
    switch (step.draw) {
      case 'S':
        painter.FillFrame(step.bgr);
        break;
      case 'B':
        painter.FillBox(2, step.y, 30, step.y + 7, step.bgr);
        break;
      case 'D': {
        const SteadyDrawing steady(painter);
        painter.FillBox(0, step.y, 12, step.y + 4, step.bgr);
        break;
      }
      case 'P':
        painter.MaskedBlit(sheet, 4, step.y, 8, 8, 0, 0, 8, 0);
        break;
      case 'T':
        painter.DrawText("KURPO", 1, step.y, 16, step.bgr);
        break;
      default:
        painter.DrawPicture(picture, 30, step.y);
        break;
    }
    if (step.draw != 'S') continue;
    const uint32_t rgb = RgbFromBgr(step.bgr);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x)
        ASSERT_EQ(image.at(x, y), rgb) << step.what << ": " << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace kurpo::testing
