// The sheet cells that the frame draws by itself rather than from a record, and the masked
// drawing that puts every picture of the game on the playfield (Frm_mainO::Sprite_Put).
#pragma once

#include <cstdint>

namespace kurpo::sheet {

// A picture and its mask, both in the same sheet, with their common size.
struct Cell {
  int32_t srcX;
  int32_t srcY;
  int32_t maskX;
  int32_t maskY;
  int32_t w;
  int32_t h;
};

// Of the enemy sheet: the bubble serves for shots, for a trapped enemy and for a trapped chain
// segment; its mask is white inside the ring, so what lies under a bubble shows through.
constexpr Cell kBubble{192, 0, 224, 0, 32, 32};
// Of the enemy sheet: a miniature fish, one per spare fish in the HUD.
constexpr Cell kLifeIcon{224, 32, 240, 32, 16, 16};

}  // namespace kurpo::sheet
