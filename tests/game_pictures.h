// The game's four pictures by name, for the tests that go over every one of them.
#pragma once

#include <array>

#include "assets/assets.h"
#include "draw/raster/xpm.h"

namespace kurpo::testing {

struct NamedPicture {
  const char* name;
  XpmLines xpm;
};

inline std::array<NamedPicture, 4> GamePictures() {
  return {{{"enemy", assets::EnemySheet()},
           {"kurpo", assets::KurpoSheet()},
           {"title", assets::TitlePicture()},
           {"icon", assets::WindowIcon()}}};
}

}  // namespace kurpo::testing
