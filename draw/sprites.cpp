// Masked drawing: the mask cut out of the playfield with AND, then the picture laid in with OR.
#include "draw/sprites.h"

#include "sim/world.h"

namespace kurpo {

// Drawing clips at every edge, so things may stand partly or wholly outside the playfield.
void Frm_mainO::Sprite_Put(const Picture& sheet, int32_t X, int32_t Y, int32_t W, int32_t H,
                           int32_t SrcX, int32_t SrcY, int32_t MaskX, int32_t MaskY) {
  screen.MaskedBlit(sheet, X, Y, W, H, SrcX, SrcY, MaskX, MaskY);
}

}  // namespace kurpo
