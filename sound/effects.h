// The game's sound effects, made by its own code: square, triangle and noise voices with pitch
// sweeps and envelopes. They are rendered once, into fixed buffers, before the first tick.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/platform.h"

namespace kurpo::sound {

enum class Effect : uint8_t {
  Blow,       // a volley of bubbles
  Trap,       // an enemy caught in a bubble
  Kick,       // a trapped enemy kicked away
  SpreadCap,  // the four capsules collected
  ReachCap,
  HoldCap,
  LifeCap,
  Hurt,     // a fish loses a point of shield
  Sinking,  // a fish loses its last point and sinks
  NewFish,  // the next fish of a player comes in
  BossArrives,
  BossTrapped,
  BossKicked,
  GameOver,
  Credits,
  MenuMove,    // the title menu's red line moves
  MenuChoice,  // a line of the title menu is chosen
  Count
};

constexpr int kEffectCount = int(Effect::Count);
static_assert(kEffectCount <= 32, "a sound set holds 32 effects");

constexpr SoundSet Bit(Effect effect) {
  return SoundSet(1) << unsigned(effect);
}

// Every effect is shorter than half a second.
constexpr int32_t kMaxSamples = kSoundRate / 2;
// The loudest sample of any effect: several effects heard at once add up, and even the platform's
// every voice at its loudest stays inside the sample range.
constexpr int32_t kPeak = 32767 / kSoundVoices;

// Renders one effect into out, the same on every call; returns its length in samples.
int32_t RenderEffect(Effect effect, std::span<int16_t, kMaxSamples> out);

// Every effect, rendered on the first call and kept for the whole run; clip n is effect n.
std::span<const SoundClip> Effects();

}  // namespace kurpo::sound
