// One whole frame, painted over the last one from back to front: the sea, the foam, the enemies,
// the fish with their bubbles, the HUD, and last the end-of-game captions.
#include "draw/sprites.h"
#include "sim/kinds.h"
#include "sim/world.h"

namespace kurpo {

namespace {
constexpr uint32_t kShieldRed = 0x0000FF;  // packed 0x00BBGGRR: red 255
constexpr int16_t kHudWidth = 200;         // player p's HUD starts at x = p * 200
}  // namespace

void Frm_mainO::Screen_Draw() {
  const auto bubbleAt = [this](int32_t x, int32_t y) {
    Sprite_Put(Pic_enemy, x, y, sheet::kBubble.w, sheet::kBubble.h, sheet::kBubble.srcX,
               sheet::kBubble.srcY, sheet::kBubble.maskX, sheet::kBubble.maskY);
  };

  // The sea covers everything of the previous frame: the rows the previous frames drew on.
  screen.FillFrame(SeaColour);

  for (int16_t k = 0; k <= 12; ++k) {
    const FoamRec& foam = Foams[k];
    if (foam.State != 0)
      Sprite_Put(Pic_enemy, foam.X, foam.Y, 32, 32, foam.SrcX, foam.SrcY, foam.MaskX, foam.MaskY);
  }

  // Higher slots cover lower ones; a trapped enemy shows through the inside of its bubble.
  for (int16_t e = 0; e <= 10; ++e) {
    const EnemyRec& enemy = Enemies[e];
    if (enemy.State <= 0) continue;
    const KindRow& kind = KindOf(enemy.Kind);
    // A chain that was trapped before its spawn step may hold any tail index: it then has no
    // tail of its own to draw, and must not draw someone else's memory.
    if (kind.tail && enemy.Aux >= 0 && enemy.Aux < Tails.size) {
      const TailRec& tail = Tails[enemy.Aux];
      for (int16_t j = 0; j <= 2; ++j) {
        Sprite_Put(Pic_enemy, tail.SegX[j], tail.SegY[j], tail.W, tail.H, tail.SrcX, tail.SrcY,
                   tail.MaskX, tail.MaskY);
        if (tail.SegState[j] == Trapped) bubbleAt(tail.SegX[j], tail.SegY[j]);
      }
    }
    Sprite_Put(Pic_enemy, enemy.X, enemy.Y, enemy.W, enemy.H, enemy.SrcX, enemy.SrcY, enemy.MaskX,
               enemy.MaskY);
    // A big kind is covered by bubbles side by side, row by row.
    if (enemy.State == Trapped) {
      for (int16_t row = 0; row < kind.bubbles; ++row) {
        for (int16_t column = 0; column < kind.bubbles; ++column)
          bubbleAt(enemy.X + 32 * column, enemy.Y + 32 * row);
      }
    }
  }

  // Each player's bubbles come right after its fish; those of a player who is out still fly.
  const int16_t players = Player;
  for (int16_t p = 0; p < players; ++p) {
    const PlayerRec& fish = Players[p];
    if (fish.State != Out)
      Sprite_Put(Pic_kurpo, fish.X, fish.Y, fish.W, fish.H, fish.SrcX, fish.SrcY, fish.MaskX,
                 fish.MaskY);
    const int16_t first = int16_t(p * 6);
    for (int16_t i = first; i <= first + 5; ++i) {
      if (Shots[i].Active != 0) bubbleAt(Shots[i].X, Shots[i].Y);
    }
  }

  // The HUD lies over everything but the captions and has no background of its own. It is drawn
  // alike while the lives and shields stay, which a screen holding the last frame then has.
  {
    const SteadyDrawing hud(screen);
    for (int16_t p = 0; p < players; ++p) {
      const PlayerRec& fish = Players[p];
      if (fish.State == Out) continue;
      const int16_t left = int16_t(p * kHudWidth);
      for (int16_t j = 0; j < fish.Lives; ++j) {
        Sprite_Put(Pic_enemy, int16_t(left + j * 16), 0, sheet::kLifeIcon.w, sheet::kLifeIcon.h,
                   sheet::kLifeIcon.srcX, sheet::kLifeIcon.srcY, sheet::kLifeIcon.maskX,
                   sheet::kLifeIcon.maskY);
      }
      // 20 pixels per shield point; no shield left gives a bar of no width.
      screen.FillBox(left, 16, int16_t(left + fish.Shield * 20), 32, kShieldRed);
    }
  }

  Caption_Draw();
}

}  // namespace kurpo
