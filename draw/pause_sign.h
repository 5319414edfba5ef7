// The pause sign: what the game window shows while a game is paused. It lies over the frozen frame
// in a picture of its own, so the game's image, which the rules and the trace tool read, keeps
// every pixel the last tick drew.
#pragma once

#include <cstdint>
#include <vector>

#include "draw/raster/image.h"
#include "draw/raster/painter.h"
#include "draw/raster/text.h"

namespace kurpo {

// `shown` becomes `frame` with the sign over it: PAUSED, the keys of the game's `players` players
// and of the window, and, once Esc has been pressed, that Esc again leaves the game. `shown` must
// have the frame's size; `recorder`, when set, receives the sign's boxes and texts.
void DrawPauseSign(Image& shown, TextRenderer& text, const Image& frame, bool leaveAsked,
                   int16_t players, std::vector<DrawOp>* recorder = nullptr);

}  // namespace kurpo
