// The effects as recipes of a few notes each, and the one renderer that plays them into samples.
// A note is one voice with a pitch sweep and an envelope; notes of an effect may overlap.
#include "sound/effects.h"

#include <algorithm>
#include <cmath>

#include "sim/table.h"

namespace kurpo::sound {

namespace {

enum class Wave : uint8_t { Square, Triangle, Noise };

struct Note {
  Wave wave = Wave::Square;
  float fromHz = 0;  // the pitch glides exponentially from fromHz to toHz over the note
  float toHz = 0;
  int32_t atMs = 0;  // start, from the effect's start
  int32_t ms = 0;    // length
  float gain = 1;
  float duty = 0.5F;   // square: the part of a period spent high
  float curve = 1;     // decay after the attack: 0 holds the level, 1 falls in a line, 2 plucks
  float wobbleHz = 0;  // vibrato rate and depth (a fraction of the pitch)
  float wobble = 0;
};

struct Recipe {
  std::array<Note, 5> notes;
  int32_t count = 0;
  float level = 1;  // the effect's loudest sample, as a part of kPeak
};

constexpr Note Sq(float from, float to, int32_t at, int32_t ms, float duty = 0.5F, float curve = 1,
                  float gain = 1) {
  return Note{Wave::Square, from, to, at, ms, gain, duty, curve, 0, 0};
}
constexpr Note Tri(float from, float to, int32_t at, int32_t ms, float curve = 1, float gain = 1,
                   float wobbleHz = 0, float wobble = 0) {
  return Note{Wave::Triangle, from, to, at, ms, gain, 0.5F, curve, wobbleHz, wobble};
}
constexpr Note Hiss(float from, float to, int32_t at, int32_t ms, float gain, float curve = 1) {
  return Note{Wave::Noise, from, to, at, ms, gain, 0.5F, curve, 0, 0};
}
constexpr Note Wobbly(Note note, float rateHz, float depth) {
  note.wobbleHz = rateHz;
  note.wobble = depth;
  return note;
}

// Pickups climb, hurts fall, the boss speaks low; menu sounds are short and quiet.
constexpr std::array<Recipe, kEffectCount> kRecipes = {{
    // Blow: a soft rising bloop with a puff of air.
    {{Tri(260, 620, 0, 120), Hiss(3000, 2000, 0, 40, 0.25F, 2)}, 2, 0.7F},
    // Trap: a quick rise that ends in a wobbling bubble.
    {{Sq(700, 1400, 0, 70, 0.25F, 0), Wobbly(Tri(1400, 1400, 70, 130), 12, 0.08F)}, 2, 0.75F},
    // Kick: a thump and a falling tone.
    {{Hiss(1500, 600, 0, 50, 0.8F, 2), Sq(380, 90, 20, 150, 0.5F, 1.2F)}, 2, 0.85F},
    // SpreadCap: three thin notes up a major chord.
    {{Sq(523, 523, 0, 55, 0.125F, 0.3F), Sq(659, 659, 55, 55, 0.125F, 0.3F),
      Sq(784, 784, 110, 130, 0.125F, 1)},
     3,
     0.7F},
    // ReachCap: a long upward sweep that stays on top.
    {{Sq(587, 1175, 0, 90, 0.25F, 0), Sq(1175, 1175, 90, 130, 0.25F, 1.5F)}, 2, 0.7F},
    // HoldCap: one long held note with a slow vibrato.
    {{Tri(660, 660, 0, 300, 0.5F, 1, 6, 0.05F)}, 1, 0.75F},
    // LifeCap: four soft notes up to the octave.
    {{Tri(523, 523, 0, 60, 0.3F), Tri(659, 659, 60, 60, 0.3F), Tri(784, 784, 120, 60, 0.3F),
      Tri(1047, 1047, 180, 140, 1)},
     4,
     0.8F},
    // Hurt: a harsh falling buzz.
    {{Sq(620, 180, 0, 160, 0.5F, 0.8F), Hiss(800, 400, 0, 80, 0.4F, 2)}, 2, 0.85F},
    // Sinking: a long gurgling slide to the bottom.
    {{Tri(520, 70, 0, 450, 0.6F, 1, 9, 0.06F)}, 1, 0.85F},
    // NewFish: three notes up, a little fanfare.
    {{Sq(392, 392, 0, 70, 0.25F, 0.3F), Sq(523, 523, 70, 70, 0.25F, 0.3F),
      Sq(659, 659, 140, 150, 0.25F, 1)},
     3,
     0.7F},
    // BossArrives: two low growls over a rumble.
    {{Wobbly(Sq(110, 104, 0, 200, 0.5F, 0.4F), 7, 0.03F), Sq(82, 78, 210, 260, 0.5F, 0.8F),
      Hiss(200, 150, 0, 470, 0.3F, 0.5F)},
     3,
     1},
    // BossTrapped: a big rising sweep into a high bubble.
    {{Sq(200, 900, 0, 150, 0.25F, 0), Wobbly(Tri(900, 1400, 150, 150), 14, 0.06F)}, 2, 0.9F},
    // BossKicked: a long crash and a deep fall.
    {{Hiss(2500, 200, 0, 420, 1), Sq(300, 50, 0, 400, 0.5F, 1, 0.7F)}, 2, 1},
    // GameOver: three slow notes down.
    {{Sq(392, 392, 0, 120, 0.5F, 0.3F), Sq(330, 330, 130, 120, 0.5F, 0.3F),
      Sq(262, 262, 260, 220, 0.5F, 0.6F)},
     3,
     0.85F},
    // Credits: a rising fanfare over a soft bass.
    {{Sq(523, 523, 0, 90, 0.25F, 0.3F), Sq(659, 659, 95, 90, 0.25F, 0.3F),
      Sq(784, 784, 190, 90, 0.25F, 0.3F), Sq(1047, 1047, 285, 195, 0.25F, 0.8F),
      Tri(262, 262, 0, 480, 0.4F, 0.4F)},
     5,
     0.85F},
    // MenuMove: one short blip.
    {{Sq(880, 880, 0, 35, 0.5F, 1)}, 1, 0.5F},
    // MenuChoice: two notes up.
    {{Sq(660, 660, 0, 60, 0.25F, 0.3F), Sq(990, 990, 60, 100, 0.25F, 1)}, 2, 0.6F},
}};

constexpr float kAttackMs = 2;  // every note starts and ends with a short ramp: no clicks
constexpr float kReleaseMs = 4;

int32_t Samples(int32_t ms) {
  return int32_t(int64_t(ms) * kSoundRate / 1000);
}

// Adds one note into the effect's buffer.
void Play(const Note& note, std::span<float, kMaxSamples> out) {
  const int32_t start = Samples(note.atMs);
  const int32_t length = Samples(note.ms);
  if (start < 0 || length <= 0 || start + length > kMaxSamples) CheckFault("a note too long");
  const float attack = kAttackMs * kSoundRate / 1000;
  const float release = kReleaseMs * kSoundRate / 1000;
  const float ratio = note.toHz / note.fromHz;
  float phase = 0;
  uint16_t noise = 1;  // a 15-bit shift register, stepped once per period: the noise voice
  for (int32_t i = 0; i < length; ++i) {
    const float x = float(i) / float(length);
    float hz = note.fromHz * std::pow(ratio, x);
    if (note.wobble != 0) {
      hz *= 1 + note.wobble * std::sin(6.2831853F * note.wobbleHz * float(i) / kSoundRate);
    }
    phase += hz / kSoundRate;
    if (phase >= 1) {
      phase -= std::floor(phase);
      const uint16_t bit = uint16_t((noise ^ (noise >> 1)) & 1);
      noise = uint16_t((noise >> 1) | (bit << 14));
    }
    float wave = 0;
    switch (note.wave) {
      case Wave::Square:
        wave = phase < note.duty ? 1 : -1;
        break;
      case Wave::Triangle:
        wave = 4 * std::fabs(phase - 0.5F) - 1;
        break;
      case Wave::Noise:
        wave = (noise & 1) != 0 ? 1 : -1;
        break;
    }
    float envelope = note.curve == 0 ? 1 : std::pow(1 - x, note.curve);
    envelope *= std::min(1.0F, float(i) / attack);
    envelope *= std::min(1.0F, float(length - i) / release);
    out[size_t(start) + size_t(i)] += note.gain * envelope * wave;
  }
}

struct Bank {
  std::array<std::array<int16_t, kMaxSamples>, kEffectCount> samples{};
  std::array<SoundClip, kEffectCount> clips{};

  Bank() {
    for (int e = 0; e < kEffectCount; ++e) {
      clips[size_t(e)] =
          SoundClip{samples[size_t(e)].data(), RenderEffect(Effect(e), samples[size_t(e)])};
    }
  }
};

}  // namespace

int32_t RenderEffect(Effect effect, std::span<int16_t, kMaxSamples> out) {
  if (int(effect) >= kEffectCount) CheckFault("an effect that does not exist");
  const Recipe& recipe = kRecipes[size_t(effect)];
  std::array<float, kMaxSamples> mix{};
  int32_t length = 0;
  for (int32_t n = 0; n < recipe.count; ++n) {
    const Note& note = recipe.notes[size_t(n)];
    Play(note, mix);
    length = std::max(length, Samples(note.atMs + note.ms));
  }
  float loudest = 0;
  for (int32_t i = 0; i < length; ++i)
    loudest = std::max(loudest, std::fabs(mix[size_t(i)]));
  const float scale = loudest > 0 ? recipe.level * float(kPeak) / loudest : 0;
  std::fill(out.begin(), out.end(), int16_t(0));
  for (int32_t i = 0; i < length; ++i)
    out[size_t(i)] = int16_t(std::lround(mix[size_t(i)] * scale));
  return length;
}

std::span<const SoundClip> Effects() {
  static const Bank bank;
  return bank.clips;
}

}  // namespace kurpo::sound
