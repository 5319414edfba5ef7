// The end of a game: two credit lines after the boss, GAME OVER when every player is out, each
// printed over the finished frame for a fixed number of ticks before the title menu returns.
#include "sim/world.h"

namespace kurpo {

namespace {
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kYellow = 0x00FFFF;
constexpr std::string_view kFirstCreditLine = "CONGRATULATIONS!";
constexpr std::string_view kSecondCreditLine = "THANK YOU FOR PLAYING";
}  // namespace

void Frm_mainO::Caption_Draw() {
  // A caption stays put for its ticks, drawn alike each frame; the game it may end is no part of
  // the frame.
  const auto caption = [this](std::string_view text, int32_t x, int32_t y) {
    const SteadyDrawing still(screen);
    screen.DrawText(text, x, y, FontSize, ForeColor);
  };
  if (BossDown == 1) {
    EndCount = int16_t(EndCount + 1);
    if (EndCount < 30) {
      ForeColor = kGreen;
      FontSize = 16;
      caption(kFirstCreditLine, 90, 120);
    } else if (EndCount < 60) {
      ForeColor = kYellow;
      FontSize = 16;
      caption(kSecondCreditLine, 90, 120);
    } else {
      Form_Load();
    }
  } else if (PlayersOut == Player) {
    FontSize = 36;
    caption("GAME OVER", 95, 120);
    EndCount = int16_t(EndCount + 1);
    if (EndCount > 30) Form_Load();
  }
}

}  // namespace kurpo
