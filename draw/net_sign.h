// The sign of a game on two machines, over the frozen frame as the pause sign is: the room and its
// address while the host waits for its guest, whom a late tick waits for, who left, or why the
// game stopped.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "draw/raster/image.h"
#include "draw/raster/painter.h"
#include "draw/raster/text.h"

namespace kurpo {

// `shown` becomes `frame` with the sign's panel over it, `title` at its head and `lines` under it,
// one a line, centred, and, played by touch, the touch sign's buttons with the words of `buttons`
// (the first two at most: those of SignButton::PlayOn and SignButton::Leave) under two lines;
// `recorder`, when set, receives the sign's boxes and texts.
void DrawNetSign(Image& shown, TextRenderer& text, const Image& frame, std::string_view title,
                 std::span<const std::string_view> lines,
                 std::span<const std::string_view> buttons = {},
                 std::vector<DrawOp>* recorder = nullptr);

}  // namespace kurpo
