// The game's pictures, compiled into the program as XPM images (an XPM file is C source), each
// with its count of lines so that nothing reads past its end.
#pragma once

#include "draw/raster/xpm.h"

namespace kurpo::assets {

XpmLines EnemySheet();    // 320 x 192, the enemy sprite sheet
XpmLines KurpoSheet();    // 192 x 192, the player sprite sheet
XpmLines TitlePicture();  // 256 x 240, the title menu's background
XpmLines WindowIcon();    // the game window's icon

}  // namespace kurpo::assets
