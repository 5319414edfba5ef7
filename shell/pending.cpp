// Temporary: an empty frame until the drawing is written.
#include "shell/world.h"

namespace kurpo {
void Frm_mainO::Screen_Draw() {
  Caption_Draw();
}
}  // namespace kurpo
