// The network's sign: the pause sign's panel with a title and a few centred lines in the menu's
// small font.
#include "draw/net_sign.h"

#include <iterator>

#include "draw/pause_sign.h"

namespace kurpo {

namespace {

constexpr int32_t kMiddle = (sign_style::kLeft + sign_style::kRight) / 2;
constexpr int32_t kFirstLine = 90;
constexpr int32_t kLine = 20;

}  // namespace

void DrawNetSign(Image& shown, TextRenderer& text, const Image& frame, std::string_view title,
                 std::span<const std::string_view> lines, std::span<const std::string_view> buttons,
                 std::vector<DrawOp>* recorder) {
  Painter sign(shown, text);
  sign.recorder = recorder;
  DrawSignPanel(sign, shown, frame);
  sign.DrawText(title, kMiddle - sign.TextWidth(title, sign_style::kTitlePoints) / 2,
                sign_style::kTitleTop, sign_style::kTitlePoints, sign_style::kYellow);
  int32_t y = kFirstLine;
  for (const std::string_view line : lines) {
    sign.DrawText(line, kMiddle - sign.TextWidth(line, sign_style::kTextPoints) / 2, y,
                  sign_style::kTextPoints, sign_style::kWhite);
    y += kLine;
  }
  // An empty word leaves its place without a button.
  for (size_t i = 0; i < buttons.size() && i < std::size(kSignButtons); ++i)
    if (!buttons[i].empty()) DrawSignButton(sign, kSignButtons[i], buttons[i]);
}

}  // namespace kurpo
