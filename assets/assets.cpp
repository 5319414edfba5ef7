// Binds the XPM sources in this folder to the names the game asks for.
#include "assets/assets.h"

// The XPM files declare plain static char arrays, as the format has it.
#include "assets/enemy.xpm"
#include "assets/icon.xpm"
#include "assets/kurpo.xpm"
#include "assets/title.xpm"

namespace kurpo::assets {

const char* const* EnemySheet() {
  return enemy_xpm;
}
const char* const* KurpoSheet() {
  return kurpo_xpm;
}
const char* const* TitlePicture() {
  return title_xpm;
}
const char* const* WindowIcon() {
  return icon_xpm;
}

}  // namespace kurpo::assets
