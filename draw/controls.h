// The keys of the game in words, as the pause sign and `kurpo --help` name them: one table, so
// the two never tell the player different keys.
#pragma once

#include <string_view>

namespace kurpo::controls {

// Each player's keys, named by what a US keyboard prints on them; the play keys are read by their
// place on the keyboard, so they keep this shape on every layout.
struct PlayerKeys {
  std::string_view swim;     // up, left, down, right
  std::string_view swimToo;  // the same four by other keys; empty where there are none
  std::string_view blow;
};
inline constexpr PlayerKeys kPlayers[2] = {{"Y G N J", "W A S D", "Z"},
                                           {"keypad 8 4 2 6", "", "Up arrow"}};
// In a 1-player game no one blows with the Up arrow, so the arrows steer player 1 as well.
inline constexpr std::string_view kAloneSwimToo = "W A S D or arrows";

// A key of the game window and what it does there, told at length and, for the pause sign,
// briefly.
struct KeyUse {
  std::string_view keys;
  std::string_view what;
  std::string_view brief;
};
inline constexpr KeyUse kPause = {"Space", "pause and resume", "play on"};
inline constexpr KeyUse kLeave = {"Esc", "pause; Esc again leaves the game for the menu",
                                  "twice: back to the menu"};
inline constexpr KeyUse kFullscreenKey = {"F11", "fullscreen and back (or Alt+Enter)",
                                          "fullscreen and back"};
inline constexpr KeyUse kMuteKey = {"M", "sound off and on", "sound off and on"};
inline constexpr KeyUse kScaleKeys = {
    "Ctrl+= Ctrl+-", "a larger or smaller window (also Ctrl with the keypad's + and -)",
    "larger, smaller window"};
inline constexpr KeyUse kWindowKeys[] = {kFullscreenKey, kMuteKey, kScaleKeys};

// Played by touch: the controls on the screen, and the sign's buttons.
inline constexpr std::string_view kTouchSwim = "the pad";
inline constexpr std::string_view kTouchBlow = "BLOW";
inline constexpr std::string_view kPlayOnButton = "play on";
inline constexpr std::string_view kLeaveButton = "back to the menu";
inline constexpr std::string_view kSoundOn = "sound on";
inline constexpr std::string_view kSoundOff = "sound off";

}  // namespace kurpo::controls
