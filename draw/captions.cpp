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
  if (BossDown == 1) {
    EndCount = int16_t(EndCount + 1);
    if (EndCount < 30) {
      ForeColor = kGreen;
      FontSize = 16;
      screen.DrawText(kFirstCreditLine, 90, 120, FontSize, ForeColor);
    } else if (EndCount < 60) {
      ForeColor = kYellow;
      FontSize = 16;
      screen.DrawText(kSecondCreditLine, 90, 120, FontSize, ForeColor);
    } else {
      Form_Load();
    }
  } else if (PlayersOut == Player) {
    FontSize = 36;
    screen.DrawText("GAME OVER", 95, 120, FontSize, ForeColor);
    EndCount = int16_t(EndCount + 1);
    if (EndCount > 30) Form_Load();
  }
}

}  // namespace kurpo
