// From held keys to the tick's input record: which key steers which fish. The platforms say which
// keys (and pads, as keys) are held; this table alone says what they mean in play.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "sim/input.h"

namespace kurpo {

// A play key and the control it holds. Keys that steer only in a 1-player game stand free in a
// 2-player one, where the Up arrow is player 2's blow.
struct PlayKey {
  int keyCode;
  int16_t player;
  Control control;
  bool aloneOnly;
};

inline constexpr PlayKey kPlayKeys[] = {
    {vk::Y, 0, Control::Up, false},          {vk::N, 0, Control::Down, false},
    {vk::G, 0, Control::Left, false},        {vk::J, 0, Control::Right, false},
    {vk::Z, 0, Control::Blow, false},        {vk::W, 0, Control::Up, false},
    {vk::S, 0, Control::Down, false},        {vk::A, 0, Control::Left, false},
    {vk::D, 0, Control::Right, false},       {vk::Up, 0, Control::Up, true},
    {vk::Down, 0, Control::Down, true},      {vk::Left, 0, Control::Left, true},
    {vk::Right, 0, Control::Right, true},    {vk::Numpad8, 1, Control::Up, false},
    {vk::Numpad2, 1, Control::Down, false},  {vk::Numpad4, 1, Control::Left, false},
    {vk::Numpad6, 1, Control::Right, false}, {vk::Up, 1, Control::Blow, false},
};

// The record of a game of `players` fish while `held(keyCode)` tells which keys are down.
template <typename HeldKey>
InputRec SampleKeys(int16_t players, HeldKey&& held) {
  InputRec input;
  for (const PlayKey& key : kPlayKeys) {
    if (key.aloneOnly && players != 1) continue;
    if (!key.aloneOnly && key.player == 1 && players == 1) continue;
    if (held(key.keyCode)) input.Held = uint16_t(input.Held | InputBit(key.player, key.control));
  }
  return input;
}

// In a game on two machines the one player at a keyboard steers its own fish, whichever seat it
// has, as a player alone does: player 1's keys or the first pad. These are its five controls.
template <typename HeldKey>
uint8_t SampleOwnKeys(HeldKey&& held) {
  return uint8_t(SampleKeys(1, held).Held & ((1U << kControls) - 1));
}
uint8_t SampleOwnControls(Platform& platform);

// The record from the platform's keys and pads and the controls it holds for each seat of the
// game, as the tick about to run reads it.
InputRec SampleInput(int16_t players, Platform& platform);

}  // namespace kurpo
