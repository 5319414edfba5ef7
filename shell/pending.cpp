// Temporary: empty routines until the world update and the frame are written.
#include "shell/world.h"

namespace kurpo {
void Frm_mainO::World_Move() {}
void Frm_mainO::Screen_Draw() {
  Caption_Draw();
}
}  // namespace kurpo
