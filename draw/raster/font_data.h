// The game's font, built into the program so that the running game opens no files.
#pragma once

#include <cstddef>

namespace kurpo {
extern const unsigned char kFontData[];
extern const size_t kFontDataSize;
}  // namespace kurpo
