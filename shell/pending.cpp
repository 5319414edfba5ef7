// Temporary: empty routines until the bubbles and the frame are written.
#include "shell/world.h"

namespace kurpo {
void Frm_mainO::Shot_Move(int16_t /*index*/) {}
void Frm_mainO::Screen_Draw() {
  Caption_Draw();
}
}  // namespace kurpo
