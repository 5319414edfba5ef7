// The game's pictures, compiled into the program as XPM images (an XPM file is C source).
#pragma once

namespace kurpo::assets {

const char* const* EnemySheet();    // 320 x 192, the enemy sprite sheet
const char* const* KurpoSheet();    // 192 x 192, the player sprite sheet
const char* const* TitlePicture();  // 256 x 240, the title menu's background
const char* const* WindowIcon();    // the game window's icon

}  // namespace kurpo::assets
