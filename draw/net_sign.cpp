// The network's sign: the pause sign's panel with a title and a few centred lines in the menu's
// small font.
#include "draw/net_sign.h"

#include "draw/pause_sign.h"

namespace kurpo {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kYellow = 0x00FFFF;
constexpr double kTitlePoints = 16;
constexpr double kLinePoints = 9.75;
constexpr int32_t kMiddle = 200;
constexpr int32_t kTitleTop = 46;
constexpr int32_t kFirstLine = 90;
constexpr int32_t kLine = 20;

}  // namespace

void DrawNetSign(Image& shown, TextRenderer& text, const Image& frame, std::string_view title,
                 std::span<const std::string_view> lines, std::vector<DrawOp>* recorder) {
  Painter sign(shown, text);
  sign.recorder = recorder;
  DrawSignPanel(sign, shown, frame);
  sign.DrawText(title, kMiddle - sign.TextWidth(title, kTitlePoints) / 2, kTitleTop, kTitlePoints,
                kYellow);
  int32_t y = kFirstLine;
  for (const std::string_view line : lines) {
    sign.DrawText(line, kMiddle - sign.TextWidth(line, kLinePoints) / 2, y, kLinePoints, kWhite);
    y += kLine;
  }
}

}  // namespace kurpo
