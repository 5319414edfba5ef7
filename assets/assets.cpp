// Binds the XPM sources in this folder to the names the game asks for.
#include "assets/assets.h"

#include <iterator>

// The XPM files declare plain static char arrays, as the format has it.
#include "assets/enemy.xpm"
#include "assets/icon.xpm"
#include "assets/kurpo.xpm"
#include "assets/title.xpm"

namespace kurpo::assets {

XpmLines EnemySheet() {
  return {enemy_xpm, std::size(enemy_xpm)};
}
XpmLines KurpoSheet() {
  return {kurpo_xpm, std::size(kurpo_xpm)};
}
XpmLines TitlePicture() {
  return {title_xpm, std::size(title_xpm)};
}
XpmLines WindowIcon() {
  return {icon_xpm, std::size(icon_xpm)};
}

}  // namespace kurpo::assets
