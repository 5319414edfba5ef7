// The pause sign: what the game window shows while a game is paused. It lies over the frozen frame
// in a picture of its own, so the game's image, which the rules and the trace tool read, keeps
// every pixel the last tick drew.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "draw/raster/image.h"
#include "draw/raster/painter.h"
#include "draw/raster/text.h"
#include "platform/platform.h"

namespace kurpo {

// What every sign of the game window shares: its panel, its colours (packed 0x00BBGGRR) and the
// sizes of its title and its lines.
namespace sign_style {
inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr uint32_t kYellow = 0x00FFFF;
inline constexpr double kTitlePoints = 16;
inline constexpr double kTextPoints = 9.75;
inline constexpr int32_t kLeft = 40;
inline constexpr int32_t kTop = 38;
inline constexpr int32_t kRight = 360;
inline constexpr int32_t kBottom = 262;
inline constexpr int32_t kTitleTop = kTop + 8;
}  // namespace sign_style

// `shown` becomes `frame` with the sign over it: PAUSED, whether the sound is on, the controls of
// the game's `players` players and those of the window that the platform offers, and, once Esc
// has been pressed, that Esc again leaves the game. Played by touch, the sign names the touch
// controls instead of keys and offers its two buttons. `shown` must have the frame's size;
// `recorder`, when set, receives the sign's boxes and texts. A game on two machines names in
// `note`, in the panel's corner, who paused it.
void DrawPauseSign(Image& shown, TextRenderer& text, const Image& frame, bool leaveAsked,
                   int16_t players, const Offers& offers, std::vector<DrawOp>* recorder = nullptr,
                   std::string_view note = {});

// `shown` becomes `frame` with the sign's panel over it, dimmed and edged, as every sign of the
// game window has it.
void DrawSignPanel(Painter& sign, Image& shown, const Image& frame);

// The buttons of the sign played by touch, and where they lie in the window.
enum class SignButton : uint8_t { None, PlayOn, Leave };
struct SignButtonBox {
  SignButton button;
  int32_t left, top, right, bottom;  // right and bottom just outside
};
inline constexpr SignButtonBox kSignButtons[] = {{SignButton::PlayOn, 52, 136, 196, 196},
                                                 {SignButton::Leave, 204, 136, 348, 196}};

// A button of a sign played by touch: a box of the panel's edge with its word in the middle.
void DrawSignButton(Painter& sign, const SignButtonBox& box, std::string_view word);

// The button of the touch sign under the window pixel (x, y), if any.
SignButton SignButtonAt(int32_t x, int32_t y);

}  // namespace kurpo
